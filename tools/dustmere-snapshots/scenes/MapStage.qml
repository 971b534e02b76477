import QtQuick
import KorvelUI
import Dustmere
import DustmereSnapshots

// A map of the fixed home folder as the disk-map canvas shows it: the map,
// the hub readout or treemap readout, and the tooltip or drag preview at the
// shape under the pointer, placed the way the canvas places them.
Rectangle {
    id: stage

    property alias map: map
    property alias fixture: fixture
    property int mode: MapView.Sunburst
    property bool showsTooltip: true
    property bool showsDragPreview: false
    readonly property point pointer: showsDragPreview ? fixture.dragPoint : fixture.hoverPoint

    implicitWidth: 960
    implicitHeight: 640
    color: Korvel.colors.background

    MapView {
        id: map
        anchors.fill: parent
        anchors.margins: 12
        mode: stage.mode
        dark: Korvel.dark
        surfaceColor: Korvel.colors.surface
        secondaryColor: Korvel.colors.textSecondary
        volumeKnown: true
        volumeTotal: 512e9
        volumeAvailable: 96.4e9
        collectorTotal: 14.2e9
    }
    MapFixture {
        id: fixture
        view: map
    }

    HubReadout {
        visible: map.mode === MapView.Sunburst && map.sceneRadius > 40
        content: map.hubReadout
        width: map.hubRadius * 1.55
        height: map.hubRadius * 1.3
        x: map.x + map.width / 2 - width / 2
        y: map.y + map.height / 2 - height / 2
    }
    TreemapReadout {
        visible: map.mode === MapView.Treemap && content.valid
        content: map.treemapReadout
        x: map.x + 10
        y: map.y + 10
    }
    MapTooltip {
        id: tooltip
        readonly property real px: stage.pointer.x
        readonly property real py: stage.pointer.y
        visible: stage.showsTooltip && content.valid
        content: map.hoverTooltip
        width: 270
        x: map.x + (map.width < px + 16 + 270 ? Math.max(4, px - 270 - 12) : px + 16)
        y: map.y + (map.height < py + 18 + 120 ? Math.max(4, py - 120 - 10) : py + 18)
    }
    MapDragPreview {
        visible: stage.showsDragPreview
        content: map.dragPreview
        x: map.x + stage.pointer.x + 10
        y: map.y + stage.pointer.y - height - 10
    }
}
