import QtQuick
import QtQuick.Layouts
import KorvelUI
import Dustmere

// The Smart Scan confirmation sheet, shown while Smart Scan asks for it.
// (Smart Scan brings its own content; until then it says what it will do.)
SheetPopup {
    id: root

    objectName: "smartScanSheet"
    shown: SmartScanModel.showsConfirm
    onClosed: SmartScanModel.showsConfirm = false

    contentItem: ColumnLayout {
        spacing: 10

        KorvelText {
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 18
            text: qsTr("Smart Scan")
            textStyle: "headline"
        }
        KorvelText {
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.preferredWidth: 340
            text: qsTr("Smart Scan looks through the usual places for what is safe to clean and gathers it in the Collector for you to review.")
            textStyle: "callout"
            wrapMode: Text.WordWrap
            color: Korvel.colors.textSecondary
        }
        SoftCapsuleButton {
            Layout.alignment: Qt.AlignRight
            Layout.margins: 16
            Layout.topMargin: 6
            prominence: "secondary"
            text: qsTr("Close")
            onClicked: root.close()
        }
    }
}
