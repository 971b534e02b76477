// A zoom into a folder, early on: the map grows out of the folder's old shape.
import QtQuick
import Dustmere

MapStage {
    mode: MapView.Sunburst
    showsTooltip: false
    fixture.zoom: 0.08
}
