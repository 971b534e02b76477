import QtQuick
import KorvelUI
import Dustmere
import DustmereSnapshots

// The whole disk map canvas on the fixed home folder, as a screen embeds it:
// the map, its readouts, tooltip, info card and refused-drag preview placed by
// the canvas itself.
Rectangle {
    id: stage

    property alias fixture: fixture
    property alias canvas: canvas
    property int mode: 0

    implicitWidth: 960
    implicitHeight: 640
    color: Korvel.colors.background

    MapCanvasFixture {
        id: fixture
        canvas: canvas
    }
    DiskMapCanvas {
        id: canvas
        anchors.fill: parent
        anchors.margins: 12
        appModel: fixture.appModel
        navigator: fixture.navigator
        node: fixture.root
        mode: stage.mode
        hiddenSpaceNode: fixture.hiddenSpace
        hiddenSpaceRoot: fixture.root
    }
}
