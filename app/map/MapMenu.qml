import QtQuick
import QtQuick.Controls
import Dustmere

// The Map menu: the drawing mode, the heat and the item list, the enclosing
// folder, and the commands on the item under the pointer or the keyboard
// focus.
AppMenu {
    id: menu

    readonly property MapMenuCommands commands: MapMenuCommands {
        appModel: AppModel
        navigator: MapNavigator
    }

    title: qsTr("Map")

    AppMenuItem {
        objectName: "mapMode"
        action: Action {
            text: menu.commands.mapModeTitle
            shortcut: MenuShortcuts.switchMapMode
            onTriggered: menu.commands.switchMapMode()
        }
    }
    AppMenuItem {
        objectName: "heat"
        checkMark: menu.commands.heatEnabled
        action: Action {
            text: qsTr("What Grew Heat")
            shortcut: MenuShortcuts.toggleHeat
            enabled: menu.commands.canShowHeat
            onTriggered: menu.commands.setHeatEnabled(!menu.commands.heatEnabled)
        }
    }
    AppMenuItem {
        objectName: "itemList"
        checkMark: menu.commands.showsList
        action: Action {
            text: qsTr("Item List")
            shortcut: MenuShortcuts.toggleItemList
            onTriggered: menu.commands.setShowsList(!menu.commands.showsList)
        }
    }
    AppMenuSeparator {}
    AppMenuItem {
        objectName: "enclosingFolder"
        action: Action {
            text: qsTr("Enclosing Folder")
            shortcut: MenuShortcuts.enclosingFolder
            enabled: menu.commands.canGoToEnclosingFolder
            onTriggered: menu.commands.goToEnclosingFolder()
        }
    }
    AppMenuSeparator {}
    AppMenuItem {
        objectName: "addToCollector"
        action: Action {
            text: qsTr("Add to Collector")
            shortcut: MenuShortcuts.addToCollector
            enabled: menu.commands.mapCommandsEnabled
            onTriggered: menu.commands.addToCollector()
        }
    }
    AppMenuItem {
        objectName: "moveToTrash"
        action: Action {
            text: qsTr("Move to Trash…")
            shortcut: MenuShortcuts.moveToTrash
            enabled: menu.commands.mapCommandsEnabled
            onTriggered: menu.commands.moveToTrash()
        }
    }
    AppMenuItem {
        objectName: "info"
        action: Action {
            text: menu.commands.infoTitle
            shortcut: MenuShortcuts.toggleInfo
            enabled: menu.commands.mapCommandsEnabled
            onTriggered: menu.commands.toggleInfo()
        }
    }
    AppMenuSeparator {}
    AppMenuItem {
        objectName: "alwaysExpand"
        checkMark: menu.commands.alwaysExpandChecked
        action: Action {
            text: qsTr("Always Expand Smaller Items in This Folder")
            enabled: menu.commands.mapCommandsEnabled
            onTriggered: menu.commands.setAlwaysExpand(!menu.commands.alwaysExpandChecked)
        }
    }

    Shortcut {
        sequence: MenuShortcuts.enclosingFolderAlternative
        enabled: menu.commands.canGoToEnclosingFolder
        onActivated: menu.commands.goToEnclosingFolder()
    }
}
