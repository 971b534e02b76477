import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// A question with a destructive answer and Cancel. Either answer, Escape or
// a click beside it closes it.
SheetPopup {
    id: root

    property string title
    property string message
    property string confirmText
    signal confirmed()

    contentItem: ColumnLayout {
        spacing: 10

        KorvelText {
            objectName: "title"
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 18
            Layout.maximumWidth: 360
            text: root.title
            // Titles name files, whose names are never markup.
            textFormat: Text.PlainText
            textStyle: "headline"
            wrapMode: Text.WordWrap
        }
        Text {
            objectName: "message"
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.maximumWidth: 360
            Layout.preferredWidth: 360
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: KorvelType.font("callout")
            color: Korvel.colors.textSecondary
        }
        RowLayout {
            Layout.margins: 16
            Layout.topMargin: 6
            spacing: 8
            Item { Layout.fillWidth: true }
            SoftCapsuleButton {
                objectName: "cancel"
                prominence: "secondary"
                text: qsTr("Cancel")
                onClicked: root.close()
            }
            SoftCapsuleButton {
                objectName: "confirm"
                prominence: "accent"
                text: root.confirmText
                Korvel.tint: CollectorStyle.systemRed(Korvel.dark)
                onClicked: {
                    root.confirmed()
                    root.close()
                }
            }
        }
    }
}
