import QtQuick
import KorvelUI
import Dustmere
import DustmereSnapshots

// The log sheet of the sweep that just finished: three items moved, one failed.
Rectangle {
    // The app's accent, as the main window sets it.
    Korvel.accent: KorvelAccents.green
    Korvel.tint: KorvelAccents.green.dark
    implicitWidth: 560
    implicitHeight: 460
    color: Korvel.colors.elevated

    CollectorFixture { id: fixture }

    CleanupLogSheet {
        anchors.fill: parent
        history: fixture.history
        log: fixture.history.logView(fixture.history.rows.data(fixture.history.rows.index(0, 0), 257))
    }
}
