import QtQuick
import QtQuick.Controls
import KorvelUI
import Dustmere

// The disk map of one folder: the drawing, the hub or treemap readout, the
// hover tooltip and the keyboard's info card, the context menus, and the
// pointer, keys and drags, all handed to DiskMapCanvasModel, which decides.
// The screen gives the folder, its tree version, the mode, whether a scan is
// live and the item selected in the list; the shared models default to the
// application's.
DiskMapCanvasItem {
    id: root

    property nodeRef node
    property int version
    property int mode: appModel ? appModel.mapMode : 0
    property bool live: false
    // Made ahead for a scan, to be drawn live once shown.
    property bool willBeLive: false
    property nodeRef highlighted
    property AppModel appModel: AppModel
    property MapNavigator navigator: MapNavigator
    // The hidden-space item and the scan root it belongs to.
    property nodeRef hiddenSpaceNode
    property nodeRef hiddenSpaceRoot

    readonly property alias canvas: canvas
    // The hidden-space item was opened: the screen shows its explanation.
    signal hiddenSpaceSheetRequested()

    activeFocusOnTab: !live
    Keys.onPressed: (event) => { event.accepted = canvas.keyPress(event.key, event.modifiers) }

    // What assistive technology reads and does here is MapAccessible's, over
    // the canvas model; these lines make the map a part of the window's tree
    // and tell it when the name and the focused item change.
    canvasModel: canvas
    Accessible.role: Accessible.Graphic
    Accessible.name: canvas.accessibleLabel
    Accessible.description: [canvas.accessibleValue, canvas.accessibleHint].filter(t => t !== "").join(". ")
    Accessible.focusable: !live

    DiskMapCanvasModel {
        id: canvas
        objectName: "canvasModel"
        view: map
        model: root.appModel
        navigator: root.navigator
        node: root.node
        version: root.version
        mode: root.mode
        live: root.live
        highlighted: root.highlighted
        hiddenSpaceNode: root.hiddenSpaceNode
        hiddenSpaceRoot: root.hiddenSpaceRoot
        reduceMotion: root.Korvel.reduceMotion
        isFocused: root.activeFocus
        onFocusRequested: root.forceActiveFocus(Qt.MouseFocusReason)
        onHiddenSpaceSheetRequested: root.hiddenSpaceSheetRequested()
    }

    MapView {
        id: map
        objectName: "mapView"
        anchors.fill: parent
        willBeLive: root.willBeLive
        dark: root.Korvel.dark
        surfaceColor: root.Korvel.colors.surface
        secondaryColor: root.Korvel.colors.textSecondary
        volumeKnown: root.appModel ? root.appModel.hasRootVolume : false
        volumeTotal: root.appModel ? root.appModel.rootVolumeTotal : 0
        volumeAvailable: root.appModel ? root.appModel.rootVolumeAvailable : 0
        collectorTotal: root.appModel ? root.appModel.collectorSize : 0
        // Only a live map shows the scan's counters: a map of results would
        // lay out its readout and ask for a frame at each change, the last one
        // just as the scan's results are shown.
        liveBytes: root.live && root.appModel ? root.appModel.scanProgress.bytesScanned : 0
        liveFiles: root.live && root.appModel ? root.appModel.scanProgress.filesScanned : 0
    }

    HubReadout {
        objectName: "hubReadout"
        visible: canvas.showsHub
        content: map.hubReadout
        width: map.hubRadius * 1.55
        height: map.hubRadius * 1.3
        x: root.width / 2 - width / 2
        y: root.height / 2 - height / 2
        Accessible.ignored: true
    }

    HoverHandler {
        id: hover
        onPointChanged: if (hovered) canvas.hover(point.position)
        onHoveredChanged: if (!hovered) canvas.hoverEnd()
    }
    TapHandler {
        objectName: "tap"
        acceptedButtons: Qt.LeftButton
        onPressedChanged: if (pressed) canvas.press(point.position)
        onTapped: (eventPoint) => canvas.tap(eventPoint.position)
    }
    TapHandler {
        objectName: "contextTap"
        acceptedButtons: Qt.RightButton
        onPressedChanged: {
            if (!pressed || !canvas.prepareContextMenu(point.position))
                return
            const menu = canvas.menuKind === DiskMapCanvasModel.SmallerItems ? smallerMenu : nodeMenu
            menu.popup(root, point.position)
        }
    }
    DragHandler {
        objectName: "drag"
        target: null
        acceptedButtons: Qt.LeftButton
        onActiveChanged: active ? canvas.beginDragFromPress() : canvas.endDrag()
        onCentroidChanged: if (active) canvas.moveDrag(centroid.position)
    }

    TreemapReadout {
        objectName: "treemapReadout"
        visible: canvas.showsTreemapReadout
        content: map.treemapReadout
        x: 10
        y: 10
        Accessible.ignored: true
    }

    MapTooltip {
        id: tooltip
        objectName: "hoverTooltip"
        visible: opacity > 0
        opacity: canvas.showsHoverTooltip ? 1 : 0
        content: map.hoverTooltip
        width: canvas.tooltipWidth
        x: canvas.hoverTooltipPosition.x
        y: canvas.hoverTooltipPosition.y
        Accessible.ignored: true
        Behavior on opacity { enabled: !root.Korvel.reduceMotion; NumberAnimation { duration: 150 } }
        Behavior on x {
            enabled: !root.Korvel.reduceMotion && tooltip.opacity > 0
            NumberAnimation { duration: canvas.tooltipMotion.duration; easing: canvas.tooltipMotion.easing }
        }
        Behavior on y {
            enabled: !root.Korvel.reduceMotion && tooltip.opacity > 0
            NumberAnimation { duration: canvas.tooltipMotion.duration; easing: canvas.tooltipMotion.easing }
        }
    }

    MapTooltip {
        objectName: "infoCard"
        visible: opacity > 0
        opacity: canvas.showsInfoCard ? 1 : 0
        content: canvas.infoCard
        width: canvas.tooltipWidth
        x: canvas.infoCardPosition.x
        y: canvas.infoCardPosition.y
        Accessible.ignored: true
        Behavior on opacity { enabled: !root.Korvel.reduceMotion; NumberAnimation { duration: 150 } }
    }

    MapDragPreview {
        objectName: "refusedDrag"
        visible: canvas.showsRefusedDrag
        content: map.dragPreview
        x: canvas.dragPoint.x + 10
        y: canvas.dragPoint.y - height - 10
        Accessible.ignored: true
    }

    KorvelText {
        objectName: "emptyState"
        anchors.centerIn: parent
        visible: text !== ""
        text: canvas.emptyStateText
        textStyle: "body"
        weight: Font.Medium
        color: root.Korvel.colors.textSecondary
        Accessible.ignored: true
    }

    Menu {
        id: smallerMenu
        objectName: "smallerItemsMenu"
        onAboutToShow: alwaysExpand.checked = canvas.menuAlwaysExpanded
        MenuItem {
            text: qsTr("Show Smaller Items")
            onTriggered: canvas.showSmallerItems()
        }
        MenuItem {
            text: qsTr("Show in List")
            onTriggered: canvas.showSmallerItemsInList()
        }
        MenuSeparator {}
        MenuItem {
            id: alwaysExpand
            text: qsTr("Always Expand Smaller Items in This Folder")
            checkable: true
            onToggled: canvas.setMenuAlwaysExpanded(checked)
        }
    }

    NodeMenu {
        id: nodeMenu
        objectName: "nodeMenu"
        node: canvas.menuNode
    }
}
