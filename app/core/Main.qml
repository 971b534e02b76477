import QtQuick
import QtQuick.Controls
import QtQuick.Window
import QtQuick.Dialogs
import KorvelUI
import KorvelUpdates
import Dustmere

// The main window "dustmere-main" with the application's menus, and the
// program's other windows: each exists once and is hidden, never destroyed,
// when closed. Closing windows keeps the program running; Quit ends it.
ApplicationWindow {
    id: mainWindow
    objectName: "dustmere-main"
    title: qsTr("Dustmere")
    width: 1100
    height: 720
    minimumWidth: 820
    minimumHeight: 540
    visible: true
    color: themed.Korvel.colors.background

    menuBar: AppMenuBar {
        objectName: "menuBar"
        Korvel.themeID: themed.Korvel.themeID
        Korvel.dark: themed.Korvel.dark
        Korvel.accent: KorvelAccents.green
        onPreferencesRequested: mainWindow.showWindow(settingsWindow)
        onAboutRequested: mainWindow.showWindow(aboutWindow)
    }

    // Reached from views deep in the window (through `Window.window`) that
    // send the user to one settings tab.
    function showSettings(tab) {
        settingsWindow.showTab(tab)
    }

    function showWindow(window) {
        window.show()
        window.raise()
        window.requestActivate()
    }

    KorvelThemed {
        id: themed
        anchors.fill: parent

        // The brand's accent, which also sets the tint, for the whole window.
        Item {
            id: content
            objectName: "content"
            anchors.fill: parent
            Korvel.accent: KorvelAccents.green

            ContentView {
                objectName: "contentView"
                anchors.fill: parent
            }
        }
    }

    AboutWindow { id: aboutWindow }
    SettingsWindow { id: settingsWindow }
    // The updater's window: it shows itself while a check or download the
    // user sees is under way.
    UpdateWindow {
        driver: SharedUpdater.updater.window
        picture: "qrc:/Dustmere/dustmere.svg"
        Korvel.accent: KorvelAccents.green
    }
    // The preview of one item, while the model names one.
    QuickLookWindow { model: AppModel; transientParent: mainWindow }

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

    // A put back waits for its question, and only this window asks it.
    Connections {
        target: AppModel
        function onPutBackQuestionChanged() {
            if (AppModel.hasPutBackQuestion && !mainWindow.visible)
                mainWindow.showWindow(mainWindow)
        }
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
