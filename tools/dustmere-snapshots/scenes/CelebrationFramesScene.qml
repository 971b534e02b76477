import QtQuick
import KorvelUI
import Dustmere
import DustmereSnapshots

// The celebration's still frames: at 0.5 s and 1.0 s (counter rolling, no
// broom), at 3.3 s fading with the emptied Trash's caption, and the frame
// shown under reduce motion.
Item {
    Korvel.accent: KorvelAccents.green
    implicitWidth: 2 * 520
    implicitHeight: 2 * 340

    component Cell: Item {
        id: cell
        property var progress
        property string caption
        width: 520
        height: 340
        OverlayFixture { id: fixture }
        OverlayStage { anchors.fill: parent }
        CelebrationOverlay {
            anchors.fill: parent
            model: fixture.app
            clock: fixture.clock
            frozenProgress: cell.progress
        }
        Component.onCompleted: fixture.celebrate(3215000000, 142, caption)
    }

    Grid {
        columns: 2
        Cell { progress: 0.5 }
        Cell { progress: 1.0 }
        Cell { progress: 3.3; caption: "freed on disk" }
        Cell { Korvel.reduceMotion: true }
    }
}
