import QtQuick
import KorvelUI
import Dustmere
import DustmereSnapshots

// Twelve dots flying from a button at the lower left into the Collector
// tray at the right, 0.4 s in.
Item {
    Korvel.accent: KorvelAccents.green
    implicitWidth: 900
    implicitHeight: 560

    OverlayFixture { id: fixture }
    OverlayStage { anchors.fill: parent }
    Rectangle {
        // Where the tray would be.
        x: 700; y: 120; width: 180; height: 320
        radius: 14
        color: Korvel.colors.surface
        border.color: Korvel.colors.separator
    }
    FlyInOverlay {
        anchors.fill: parent
        model: fixture.app
        clock: fixture.clock
    }
    Component.onCompleted: {
        fixture.setTrayFrame(Qt.rect(700, 120, 180, 320))
        fixture.flyIn(330, 470, 12)
        fixture.clock.advance(0.4)
    }
}
