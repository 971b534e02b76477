// Early in the morph from the sunburst to the treemap.
import QtQuick
import Dustmere

MapStage {
    mode: MapView.Treemap
    showsTooltip: false
    fixture.morph: 0.06
}
