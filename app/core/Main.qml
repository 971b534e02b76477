import QtQuick
import QtQuick.Window
import QtQuick.Dialogs
import KorvelUI
import Dustmere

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

    // Closing the window keeps the program running; Quit ends it. (Ctrl+Q
    // itself: not every platform theme binds the standard Quit key.)
    Shortcut {
        sequence: "Ctrl+Q"
        context: Qt.ApplicationShortcut
        onActivated: Qt.quit()
    }

    // The one folder chooser that models ask for through FolderPanel.
    FolderDialog {
        id: folderDialog
        objectName: "folderDialog"
        title: FolderPanel.message
        acceptLabel: FolderPanel.prompt
        currentFolder: FolderPanel.startFolder
        onAccepted: FolderPanel.choose([selectedFolder])
        onRejected: FolderPanel.cancel()
    }

    Connections {
        target: FolderPanel
        function onRequestChanged() {
            if (FolderPanel.active)
                folderDialog.open()
            else
                folderDialog.close()
        }
    }
}
