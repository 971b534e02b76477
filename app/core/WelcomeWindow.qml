import QtQuick
import QtQuick.Window
import KorvelUI
import Dustmere

// "Welcome to Dustmere": what the program does, in three steps. One window,
// brought to the front when asked for again.
Window {
    id: window
    objectName: "dustmere-welcome"
    title: qsTr("Welcome to Dustmere")
    width: 460
    height: column.implicitHeight + 64
    minimumWidth: width
    minimumHeight: height

    KorvelThemed {
        anchors.fill: parent
        Korvel.accent: KorvelAccents.green

        Rectangle { anchors.fill: parent; color: Korvel.colors.background }
        Column {
            id: column
            anchors.centerIn: parent
            width: parent.width - 64
            spacing: 10
            KorvelText {
                text: qsTr("Welcome to Dustmere")
                textStyle: "title2"
            }
            Repeater {
                model: [qsTr("Scan a folder or a disk to see what fills it, as a map."),
                        qsTr("Gather what you no longer need in the Collector."),
                        qsTr("Sweep it to the Trash. Changed your mind? Undo puts it all back.")]
                delegate: KorvelText {
                    required property string modelData
                    width: column.width
                    text: modelData
                    textStyle: "callout"
                    wrapMode: Text.WordWrap
                    color: Korvel.colors.textSecondary
                }
            }
        }
    }
}
