// The sunburst of a scan still running: no decorations, the radar sweep and
// the hub's live counters.
import QtQuick
import Dustmere

MapStage {
    mode: MapView.Sunburst
    showsTooltip: false
    map.live: true
    fixture.live: true
}
