import QtQuick
import QtQuick.Window
import KorvelUI
import Dustmere

// "About Dustmere": the name, what it is and its version. One window, hidden
// when closed.
Window {
    id: window
    objectName: "dustmere-about"
    title: qsTr("About Dustmere")
    width: 320
    height: column.implicitHeight + 56
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    flags: Qt.Dialog

    KorvelThemed {
        anchors.fill: parent
        Korvel.accent: KorvelAccents.green

        Rectangle { anchors.fill: parent; color: Korvel.colors.background }
        Column {
            id: column
            anchors.centerIn: parent
            spacing: 6
            KorvelIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "circle.circle"
                pointSize: 36
                color: Korvel.accent.dark
            }
            KorvelText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Dustmere")
                textStyle: "title2"
            }
            KorvelText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Disk Cleaner")
                textStyle: "callout"
                color: Korvel.colors.textSecondary
            }
            KorvelText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Version %1").arg(Qt.application.version)
                textStyle: "caption"
                color: Korvel.colors.textSecondary
            }
        }
    }
}
