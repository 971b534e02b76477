import QtQuick
import QtQuick.Controls
import KorvelUI
import KorvelUpdates
import Dustmere

// "Check for Updates…": runs the updater's check; disabled while it cannot
// check. While updates are off in this build it says so, with the reason,
// when the pointer rests on it.
AppMenuItem {
    id: item

    property KorvelUpdater updater: SharedUpdater.updater

    objectName: "checkForUpdates"
    text: qsTr("Check for Updates…")
    enabled: updater.canCheckForUpdates
    onTriggered: updater.checkForUpdates()

    readonly property string unavailableHelp: updater.hasDisabledReason
        ? qsTr("Updates aren't available in this build.") + "\n" + updater.disabledReason : ""

    // A disabled item takes no pointer events itself: its menu watches the
    // pointer for it.
    HoverHandler {
        id: pointer
        parent: item.parent
        enabled: item.unavailableHelp !== ""
    }
    readonly property bool pointerOver: pointer.hovered && pointer.point
        && item.contains(item.mapFromItem(item.parent, pointer.point.position))
    // Beside the item, so the menu stays readable.
    ToolTip {
        parent: item
        x: item.menu ? item.menu.width - item.menu.leftPadding - item.x + 4 : item.width + 6
        y: (item.height - height) / 2
        width: Math.min(implicitWidth, 380)
        visible: item.pointerOver && item.unavailableHelp !== ""
        delay: 500
        text: item.unavailableHelp
    }
}
