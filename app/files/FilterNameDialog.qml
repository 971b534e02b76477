import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// Asks for the name of the filter to save: the field has the keys when it
// opens, Return saves, Escape cancels. The field starts empty each time.
SheetPopup {
    id: root

    // Called with the field's text as typed.
    signal saved(string name)

    objectName: "filterNameDialog"
    onOpened: {
        field.text = ""
        field.forceActiveFocus()
    }
    onClosed: shown = false

    function save() {
        root.saved(field.text)
        root.close()
    }

    contentItem: ColumnLayout {
        // The sheet draws in the window's overlay: the brand's accent again.
        Korvel.accent: KorvelAccents.green
        spacing: 10

        KorvelText {
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 18
            text: qsTr("Save This Filter")
            textStyle: "headline"
        }
        Text {
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.maximumWidth: 320
            text: qsTr("Size, age and kinds are saved under this name.")
            wrapMode: Text.WordWrap
            font: KorvelType.font("callout")
            color: Korvel.colors.textSecondary
        }
        TextField {
            id: field
            objectName: "nameField"
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.preferredWidth: 240
            Layout.preferredHeight: 24
            font: KorvelType.font("body")
            placeholderText: qsTr("Old videos")
            color: Korvel.colors.text
            placeholderTextColor: Korvel.colors.textTertiary
            selectByMouse: true
            background: Rectangle {
                radius: 5
                color: Korvel.colors.background
                border.width: field.activeFocus ? 2 : 1
                border.color: field.activeFocus ? Korvel.tint : Korvel.colors.separator
            }
            Keys.onReturnPressed: root.save()
            Keys.onEnterPressed: root.save()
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
                objectName: "save"
                prominence: "accent"
                text: qsTr("Save")
                onClicked: root.save()
            }
        }
    }
}
