// The start screen with volumes of every level, the way back to the last
// map, recent folders (one starred, one gone) and the drop zone.
import QtQuick
import KorvelUI
import Dustmere
import DustmereSnapshots

Rectangle {
    implicitWidth: 900
    implicitHeight: 1120
    color: Korvel.colors.background

    StartScreenFixture {
        id: fixture
        state: "start"
    }
    StartView {
        anchors.fill: parent
        model: fixture.model
        volumes: fixture.volumes
        targets: fixture.targets
    }
}
