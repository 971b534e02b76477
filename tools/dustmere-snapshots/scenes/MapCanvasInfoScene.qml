// The canvas's treemap with the keyboard on Movies and its info card open;
// the readout capsule names the focused folder.
import QtQuick

MapCanvasStage {
    mode: 1
    fixture.focus: "Movies"
    fixture.showsInfo: true
}
