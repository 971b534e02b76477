import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import KorvelUI
import Dustmere

// The question a put back asks before it moves items it cannot check:
// "Put Back Anyway" or "Leave in Trash". Shown while the application model
// holds the question. Leaving them is the default (Return), and every other
// way out (Escape, a click beside it, the window closing) leaves them too, so
// the put back always ends.
SheetPopup {
    id: root

    property AppModel model: AppModel
    readonly property var question: model && model.hasPutBackQuestion ? model.putBackQuestion : null
    readonly property bool leaveIsDefault: question ? question.leaveIsDefault : true
    readonly property Window hostWindow: parent ? parent.Window.window : null

    function answer(putBack) {
        if (model)
            model.answerUnverifiedPutBack(putBack)
    }

    objectName: "putBackQuestion"
    shown: question !== null
    onClosed: if (model && model.hasPutBackQuestion) model.answerUnverifiedPutBack(false)

    Connections {
        target: root.hostWindow
        function onVisibleChanged() {
            if (!root.hostWindow.visible)
                root.close()
        }
    }

    contentItem: ColumnLayout {
        spacing: 10
        focus: true
        Keys.onReturnPressed: root.answer(!root.leaveIsDefault)
        Keys.onEnterPressed: root.answer(!root.leaveIsDefault)

        KorvelText {
            objectName: "title"
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 18
            Layout.maximumWidth: 380
            text: root.question ? root.question.message : ""
            textStyle: "headline"
            wrapMode: Text.WordWrap
        }
        KorvelText {
            objectName: "message"
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.preferredWidth: 380
            Layout.maximumWidth: 380
            text: root.question ? root.question.informativeText : ""
            textStyle: "callout"
            wrapMode: Text.WordWrap
            color: Korvel.colors.textSecondary
        }
        RowLayout {
            Layout.margins: 16
            Layout.topMargin: 6
            spacing: 8
            Item { Layout.fillWidth: true }
            SoftCapsuleButton {
                objectName: "putBackAnyway"
                prominence: root.leaveIsDefault ? "secondary" : "accent"
                text: root.question ? root.question.putBackLabel : ""
                onClicked: root.answer(true)
            }
            SoftCapsuleButton {
                objectName: "leaveInTrash"
                prominence: root.leaveIsDefault ? "accent" : "secondary"
                text: root.question ? root.question.leaveLabel : ""
                onClicked: root.answer(false)
            }
        }
    }
}
