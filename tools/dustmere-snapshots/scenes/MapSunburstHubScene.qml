// The sunburst with nothing hovered: the hub shows the home folder with the
// free space and what waits in the Collector; the list's selection (Downloads)
// is emphasised.
import QtQuick
import Dustmere

MapStage {
    mode: MapView.Sunburst
    showsTooltip: false
    fixture.highlight: "Downloads"
}
