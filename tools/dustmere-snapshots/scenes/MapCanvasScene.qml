// The canvas's sunburst with the pointer on a node_modules folder: its
// tooltip beside the pointer and the hub naming it.
import QtQuick

MapCanvasStage {
    mode: 0
    fixture.hover: "Projects/dustmere/node_modules"
}
