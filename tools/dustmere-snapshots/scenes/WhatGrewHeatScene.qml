// What Grew's "Heat Map": the whole scan on the map with its growth heat,
// from the comparison of the made-up earlier scan with today's.
import QtQuick
import KorvelUI
import Dustmere
import DustmereSnapshots

Rectangle {
    implicitWidth: 960
    implicitHeight: 640
    color: Korvel.colors.background

    MapView {
        id: map
        anchors.fill: parent
        anchors.margins: 12
        mode: MapView.Sunburst
        dark: Korvel.dark
        surfaceColor: Korvel.colors.surface
        secondaryColor: Korvel.colors.textSecondary
    }
    WhatGrewFixture {
        state: "comparison"
        heatMap: map
    }
}
