import QtQuick
import QtQuick.Controls
import QtQuick.Window
import KorvelUI
import Dustmere

// The preview of one item, a window of its own beside the main window. It
// shows while the model's quickLookURL is set; closing it (the window's
// close button, Escape or Space) sets the URL back to nothing.
//     QuickLookWindow { model: AppModel; transientParent: mainWindow }
Window {
    id: root
    objectName: "quickLook"

    property AppModel model

    readonly property bool shown: model !== null && model.quickLookURL.toString() !== ""

    title: preview.name
    width: 720
    height: 540
    minimumWidth: 360
    minimumHeight: 260
    flags: Qt.Dialog
    visible: shown
    color: Korvel.colors.background

    onShownChanged: if (shown) { raise(); requestActivate() }
    onClosing: dismiss()

    function dismiss() {
        if (model)
            model.quickLookURL = ""
    }

    QuickLookPreview {
        id: preview
        objectName: "quickLookPreview"
        url: root.model ? root.model.quickLookURL : ""
    }

    KorvelThemed {
        anchors.fill: parent
        focus: true
        Keys.onEscapePressed: root.dismiss()
        Keys.onSpacePressed: root.dismiss()

        Image {
            objectName: "previewImage"
            anchors.fill: parent
            anchors.margins: 12
            visible: preview.kind === QuickLookPreview.Image
            source: visible ? preview.url : ""
            asynchronous: true
            fillMode: Image.PreserveAspectFit
            sourceSize: Qt.size(2048, 2048)
        }

        ScrollView {
            anchors.fill: parent
            visible: preview.kind === QuickLookPreview.Text
            TextArea {
                objectName: "previewText"
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                font.family: "monospace"
                color: Korvel.colors.text
                background: null
                padding: 16
                text: preview.text + (preview.textCut ? "\n\n" + qsTr("…") : "")
            }
        }

        Column {
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            spacing: 8
            visible: preview.kind === QuickLookPreview.Facts || preview.kind === QuickLookPreview.Missing

            KorvelIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: preview.symbol
                pointSize: 48
                color: Korvel.colors.textSecondary
            }
            KorvelText {
                objectName: "previewName"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: preview.name
                textFormat: Text.PlainText
                textStyle: "headline"
                elide: Text.ElideMiddle
            }
            KorvelText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: preview.kind === QuickLookPreview.Missing
                      ? qsTr("This item is no longer there.")
                      : [preview.kindText, preview.sizeText].filter(part => part !== "").join(" · ")
                textFormat: Text.PlainText
                textStyle: "callout"
                color: Korvel.colors.textSecondary
                wrapMode: Text.Wrap
            }
            KorvelText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                visible: preview.modifiedText !== ""
                text: qsTr("Modified %1").arg(preview.modifiedText)
                textFormat: Text.PlainText
                textStyle: "footnote"
                color: Korvel.colors.textTertiary
            }
            Item { width: 1; height: 8 }
            SoftCapsuleButton {
                objectName: "openButton"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: preview.kind === QuickLookPreview.Facts
                prominence: "secondary"
                text: qsTr("Open")
                onClicked: preview.open()
            }
        }
    }
}
