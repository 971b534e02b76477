import QtQuick
import KorvelUI
import Dustmere
import DustmereSnapshots

// The results screen on the fixed home folder: map, toolbar, item list and
// footer, as the Disk Map section shows them after a scan.
Rectangle {
    id: stage

    property alias fixture: fixture
    property int mode: 0
    property bool showsList: true

    implicitWidth: 1100
    implicitHeight: 720
    color: Korvel.colors.background

    MapCanvasFixture {
        id: fixture
        canvas: results.map
        Component.onCompleted: {
            appModel.mapMode = stage.mode
            appModel.showsList = stage.showsList
        }
    }
    ResultsView {
        id: results
        anchors.fill: parent
        model: fixture.appModel
        navigator: fixture.navigator
        reduceMotion: true
    }
}
