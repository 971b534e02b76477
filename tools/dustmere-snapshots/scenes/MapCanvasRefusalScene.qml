// A protected folder (Library) dragged on the canvas's sunburst: the
// tooltip gives the reason and the grey capsule follows the pointer.
import QtQuick

MapCanvasStage {
    mode: 0
    fixture.hover: "Library"
    fixture.drag: "Library"
}
