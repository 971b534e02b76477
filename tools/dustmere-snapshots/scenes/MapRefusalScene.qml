// The sunburst while the hidden-space item is dragged: the tooltip says why it
// cannot be collected and the drag preview shows the "no" sign on grey.
import QtQuick
import Dustmere

MapStage {
    mode: MapView.Sunburst
    showsDragPreview: true
    fixture.hover: "*hidden"
    fixture.refusal: "virtual"
    map.tooltipNote: "Hidden space isn't a file, so it can't be collected."
}
