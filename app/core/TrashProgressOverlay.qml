import QtQuick
import QtQuick.Controls
import KorvelUI
import Dustmere

// Over the detail column while a move to the Trash, a put back or an
// emptying runs: the dimmed column and a panel with the run's title, its
// progress, the item at hand and Stop.
Item {
    id: root

    property AppModel model: AppModel
    readonly property bool shown: model ? model.isTrashRunning : false
    readonly property bool reduceMotion: Korvel.reduceMotion

    MainWindowModel {
        id: window
        appModel: root.model
    }

    visible: dim.opacity > 0

    Rectangle {
        id: dim
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.15)
        opacity: root.shown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: root.shown ? 250 : 200 } }
        // Takes the pointer while shown, so nothing under it is clicked.
        MouseArea { anchors.fill: parent; enabled: root.shown; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
    }

    // Nothing here blurs what lies under the glass, so the map's labels would
    // show through the panel's text: a backing of the window's own colour.
    Rectangle {
        anchors.fill: panel
        radius: panel.radius
        color: Korvel.colors.elevated
        opacity: panel.opacity
        scale: panel.scale
    }

    SoftGlassPanel {
        id: panel
        objectName: "trashProgressPanel"
        anchors.centerIn: parent
        width: Math.max(280, Math.min(360, root.width - 40))
        radius: 18
        elevation: "floating"
        material: "regular"
        padding: 18
        opacity: root.shown ? 1 : 0
        scale: root.shown || root.reduceMotion ? 1 : 0.97
        Behavior on opacity { NumberAnimation { duration: root.reduceMotion ? 150 : root.shown ? 280 : 200 } }
        Behavior on scale { NumberAnimation { duration: root.shown ? 280 : 200; easing.type: Easing.OutCubic } }

        Column {
            spacing: 10
            width: panel.width - 36

            KorvelText {
                objectName: "title"
                width: parent.width
                text: root.model ? root.model.trashProgressTitle : ""
                textFormat: Text.PlainText
                textStyle: "headline"
                elide: Text.ElideRight
            }
            ProgressBar {
                id: bar
                objectName: "progress"
                width: parent.width
                from: 0
                to: 1
                value: window.trashFraction
                background: Rectangle {
                    implicitHeight: 6
                    radius: 3
                    color: Korvel.colors.separator
                }
                contentItem: Item {
                    implicitHeight: 6
                    Rectangle {
                        width: bar.visualPosition * parent.width
                        height: parent.height
                        radius: 3
                        color: Korvel.tint
                    }
                }
            }
            Row {
                width: parent.width
                spacing: 8

                KorvelText {
                    objectName: "count"
                    anchors.verticalCenter: parent.verticalCenter
                    text: window.trashCount
                    textStyle: "footnote"
                    tabularDigits: true
                }
                KorvelText {
                    objectName: "currentName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - x - stop.width - 8
                    text: root.model ? root.model.trashCurrentName : ""
                    textFormat: Text.PlainText
                    textStyle: "footnote"
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    color: Korvel.colors.textSecondary
                }
                SoftCapsuleButton {
                    id: stop
                    objectName: "stop"
                    anchors.verticalCenter: parent.verticalCenter
                    prominence: "secondary"
                    size: "small"
                    text: qsTr("Stop")
                    enabled: root.model ? root.model.trashStoppable : false
                    onClicked: root.model.stopTrashWork()
                }
            }
        }
    }
}
