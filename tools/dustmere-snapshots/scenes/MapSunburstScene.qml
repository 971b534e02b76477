// The sunburst with ratings, heat, Collector marks and the hidden-space item;
// the pointer on a node_modules folder (its tooltip, and the hub naming it) and
// the keyboard focus on Pictures.
import QtQuick
import Dustmere

MapStage {
    mode: MapView.Sunburst
    fixture.hover: "Projects/dustmere/node_modules"
    fixture.focus: "Pictures"
}
