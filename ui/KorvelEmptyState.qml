import QtQuick
import QtQuick.Layouts
import KorvelUI

// What a screen shows when it has nothing: an accent glyph in a tinted well,
// a title, a message and optional actions, centred in all the space given.
Item {
    id: root

    property string systemImage
    property string title
    property string message
    default property alias actions: actionRow.data

    implicitWidth: column.implicitWidth + 56
    implicitHeight: column.implicitHeight + 56

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 56)
        spacing: 14

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 64
            implicitHeight: 64
            radius: 16
            color: KorvelAccents.tintedFill(Korvel.accent, Korvel.dark, Korvel.increasedContrast)

            KorvelIcon {
                anchors.centerIn: parent
                symbol: root.systemImage
                pointSize: 28
                font.weight: Font.Medium
                color: Korvel.accent.dark
            }
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: root.title
            textFormat: Text.PlainText
            font: KorvelType.systemFont(17, 600)
            color: Korvel.colors.text
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 320
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            font: KorvelType.systemFont(13, 400)
            color: Korvel.colors.textSecondary
        }
        Row {
            id: actionRow
            Layout.alignment: Qt.AlignHCenter
            spacing: 8
        }
    }
}
