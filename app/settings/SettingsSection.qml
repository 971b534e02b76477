import QtQuick
import QtQuick.Layouts
import KorvelUI
import Dustmere

// One group of a settings pane: an optional header, its rows on a rounded
// card, and an optional footnote under the card. Rows fill the card's width.
ColumnLayout {
    id: root

    property string title
    property string footer
    default property alias rows: rows.data

    spacing: 6

    KorvelSectionHeader {
        visible: root.title !== ""
        Layout.fillWidth: true
        Layout.leftMargin: 4
        title: root.title
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: rows.implicitHeight + 2 * rows.anchors.margins
        radius: 8
        color: Korvel.colors.surface
        border.width: 1
        border.color: Korvel.colors.separator

        ColumnLayout {
            id: rows
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 12
            spacing: 10
        }
    }
    Text {
        objectName: "sectionFooter"
        visible: root.footer !== ""
        Layout.fillWidth: true
        Layout.leftMargin: 4
        text: root.footer
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: KorvelType.font("footnote")
        color: Korvel.colors.textSecondary
    }
}
