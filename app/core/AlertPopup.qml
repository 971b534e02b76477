import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// The window's one alert: "Dustmere", the model's message and OK. Shown
// while the application model holds a message; closing it clears it.
SheetPopup {
    id: root

    property AppModel model: AppModel

    objectName: "alert"
    shown: model ? model.hasAlertMessage : false
    onClosed: if (model) model.clearAlertMessage()

    contentItem: ColumnLayout {
        spacing: 10

        KorvelText {
            objectName: "title"
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 18
            text: qsTr("Dustmere")
            textStyle: "headline"
        }
        KorvelText {
            objectName: "message"
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.preferredWidth: 340
            text: root.model ? root.model.alertMessage : ""
            textFormat: Text.PlainText
            textStyle: "callout"
            wrapMode: Text.WordWrap
            color: Korvel.colors.textSecondary
        }
        SoftCapsuleButton {
            objectName: "ok"
            Layout.alignment: Qt.AlignRight
            Layout.margins: 16
            Layout.topMargin: 6
            prominence: "accent"
            text: qsTr("OK")
            onClicked: root.close()
        }
    }
}
