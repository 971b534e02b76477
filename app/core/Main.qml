import QtQuick
import QtQuick.Window

Window {
    id: mainWindow
    objectName: "dustmere-main"
    title: qsTr("Dustmere")
    width: 1100
    height: 720
    minimumWidth: 820
    minimumHeight: 540
    visible: true

    // The content area; the sidebar and sections arrive with the main window.
    Item {
        id: content
        objectName: "content"
        anchors.fill: parent
    }
}
