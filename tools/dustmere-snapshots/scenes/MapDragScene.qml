// The treemap while the Music folder is dragged to the Collector: the folder
// fades and the drag preview follows the pointer.
import QtQuick
import Dustmere

MapStage {
    mode: MapView.Treemap
    showsTooltip: false
    showsDragPreview: true
    fixture.hover: "Music"
    fixture.drag: "Music"
}
