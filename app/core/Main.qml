import QtQuick
import QtQuick.Window
import KorvelUI

Window {
    id: mainWindow
    objectName: "dustmere-main"
    title: qsTr("Dustmere")
    width: 1100
    height: 720
    minimumWidth: 820
    minimumHeight: 540
    visible: true

    KorvelThemed {
        anchors.fill: parent

        // The content area; the sidebar and sections arrive with the main window.
        Item {
            id: content
            objectName: "content"
            anchors.fill: parent
            Korvel.accent: KorvelAccents.green
            Korvel.tint: KorvelAccents.green.dark
        }
    }
}
