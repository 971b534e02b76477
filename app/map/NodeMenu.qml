import QtQuick
import QtQml
import Dustmere

// The context menu of one item of the scan, on the map and in the item list.
// Give it the item and call popupFor (or set `node` and call popup()); its
// entries are worked out as it opens.
AppMenu {
    id: menu

    property nodeRef node

    // Opens at the pointer unless the item has no entries (a fold of smaller
    // items at the top of the scan).
    function popupFor(item) {
        node = item
        entries.refresh()
        if (entries.count > 0)
            popup()
    }

    onAboutToShow: entries.refresh()

    NodeMenuModel {
        id: entries
        objectName: "nodeMenuModel"
        appModel: AppModel
        node: menu.node
    }

    Instantiator {
        model: entries
        delegate: AppMenuItem {
            required property int index
            required property string title
            required property bool isEnabled
            required property bool isSeparator
            required property bool isNote

            text: title
            enabled: isEnabled
            separator: isSeparator
            note: isNote
            onTriggered: entries.trigger(index)
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
}
