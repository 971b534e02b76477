import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import KorvelUI
import Dustmere

// The application's menus: File (scans, Empty Trash, Quit), Edit (Undo
// Sweep, Preferences), Go, Map and Help (Welcome, About, Check for Updates).
// Every item's title and enabled state follow the models.
MenuBar {
    id: bar

    signal preferencesRequested()
    signal aboutRequested()

    readonly property AppMenuCommands commands: AppMenuCommands {
        appModel: AppModel
    }

    delegate: T.MenuBarItem {
        id: item
        implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                implicitContentWidth + leftPadding + rightPadding)
        implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                                 implicitContentHeight + topPadding + bottomPadding)
        padding: 6
        leftPadding: 10
        rightPadding: 10
        contentItem: KorvelText {
            text: item.text
            textStyle: "body"
            color: item.highlighted ? "white" : Korvel.colors.text
        }
        background: Rectangle {
            implicitHeight: 24
            radius: 5
            color: item.highlighted ? Korvel.tint : "transparent"
        }
    }
    background: Rectangle {
        implicitHeight: 28
        color: Korvel.colors.surface
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Korvel.colors.separator
        }
    }

    AppMenu {
        objectName: "fileMenu"
        title: qsTr("File")
        AppMenuItem {
            objectName: "newScan"
            action: Action {
                text: qsTr("New Scan")
                shortcut: MenuShortcuts.newScan
                enabled: bar.commands.canStartNewScan
                onTriggered: bar.commands.newScan()
            }
        }
        AppMenuItem {
            objectName: "chooseFolder"
            action: Action {
                text: qsTr("Choose Folder to Scan…")
                shortcut: MenuShortcuts.chooseFolder
                onTriggered: bar.commands.chooseFolder()
            }
        }
        AppMenuItem {
            objectName: "rescan"
            action: Action {
                text: qsTr("Rescan")
                shortcut: MenuShortcuts.rescan
                enabled: bar.commands.canRescan
                onTriggered: bar.commands.rescan()
            }
        }
        AppMenuSeparator {}
        AppMenuItem {
            objectName: "emptyTrash"
            action: Action {
                text: qsTr("Empty Trash…")
                shortcut: MenuShortcuts.emptyTrash
                enabled: bar.commands.canEmptyTrash
                onTriggered: bar.commands.emptyTrash()
            }
        }
        AppMenuSeparator {}
        AppMenuItem {
            objectName: "quit"
            action: Action {
                text: qsTr("Quit Dustmere")
                shortcut: MenuShortcuts.quit
                onTriggered: Qt.quit()
            }
        }
    }

    AppMenu {
        objectName: "editMenu"
        title: qsTr("Edit")
        AppMenuItem {
            objectName: "undo"
            action: Action {
                text: bar.commands.undoTitle
                shortcut: MenuShortcuts.undo
                onTriggered: bar.commands.undo()
            }
        }
        AppMenuItem {
            objectName: "redo"
            action: Action {
                text: qsTr("Redo")
                shortcut: MenuShortcuts.redo
                onTriggered: bar.commands.redo()
            }
        }
        AppMenuSeparator {}
        AppMenuItem {
            objectName: "preferences"
            action: Action {
                text: qsTr("Preferences…")
                shortcut: MenuShortcuts.preferences
                onTriggered: bar.preferencesRequested()
            }
        }
    }

    GoMenu { objectName: "goMenu" }
    MapMenu { objectName: "mapMenu" }

    AppMenu {
        objectName: "helpMenu"
        title: qsTr("Help")
        AppMenuItem {
            objectName: "welcome"
            text: qsTr("Welcome to Dustmere")
            onTriggered: bar.commands.showWelcome()
        }
        AppMenuSeparator {}
        AppMenuItem {
            objectName: "about"
            text: qsTr("About Dustmere")
            onTriggered: bar.aboutRequested()
        }
        CheckForUpdatesMenuButton {}
    }
}
