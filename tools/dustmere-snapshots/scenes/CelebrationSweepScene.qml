import QtQuick
import KorvelUI
import Dustmere
import DustmereSnapshots

// The celebration as it plays, 0.3 s in: the broom on its way with its
// dust, the card springing, the counter starting to roll.
Item {
    Korvel.accent: KorvelAccents.green
    implicitWidth: 900
    implicitHeight: 560

    OverlayFixture { id: fixture }
    OverlayStage { anchors.fill: parent }
    CelebrationOverlay {
        anchors.fill: parent
        model: fixture.app
        clock: fixture.clock
    }
    Component.onCompleted: {
        fixture.celebrate(3215000000, 142)
        fixture.clock.advance(0.3)
    }
}
