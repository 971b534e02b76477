// The treemap with ratings, heat, Collector marks and the hidden-space item;
// the pointer on a known cache folder (its tooltip and the readout capsule)
// and the keyboard focus on Movies.
import QtQuick
import Dustmere

MapStage {
    mode: MapView.Treemap
    fixture.hover: ".cache/huggingface"
    fixture.focus: "Movies"
}
