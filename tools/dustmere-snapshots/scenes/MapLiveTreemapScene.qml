// The treemap of a scan still running: the scan line crossing the map.
import QtQuick
import Dustmere

MapStage {
    mode: MapView.Treemap
    showsTooltip: false
    map.live: true
    fixture.live: true
}
