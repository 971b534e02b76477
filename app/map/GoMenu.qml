import QtQuick
import QtQuick.Controls
import QtQml
import Dustmere

// The Go menu: every section of the window, then Back and Forward on the
// disk map.
AppMenu {
    id: menu

    readonly property MapMenuCommands commands: MapMenuCommands {
        appModel: AppModel
        navigator: MapNavigator
    }

    title: qsTr("Go")

    Instantiator {
        model: menu.commands.sectionTitles
        delegate: AppMenuItem {
            required property int index
            required property string modelData

            action: Action {
                text: modelData
                shortcut: MenuShortcuts.section(index)
                onTriggered: menu.commands.showSection(index)
            }
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }

    AppMenuSeparator {}
    AppMenuItem {
        objectName: "back"
        action: Action {
            text: qsTr("Back")
            shortcut: MenuShortcuts.back
            enabled: menu.commands.canGoBack
            onTriggered: menu.commands.goBack()
        }
    }
    AppMenuItem {
        objectName: "forward"
        action: Action {
            text: qsTr("Forward")
            shortcut: MenuShortcuts.forward
            enabled: menu.commands.canGoForward
            onTriggered: menu.commands.goForward()
        }
    }

    Shortcut {
        sequence: MenuShortcuts.backAlternative
        enabled: menu.commands.canGoBack
        onActivated: menu.commands.goBack()
    }
    Shortcut {
        sequence: MenuShortcuts.forwardAlternative
        enabled: menu.commands.canGoForward
        onActivated: menu.commands.goForward()
    }
}
