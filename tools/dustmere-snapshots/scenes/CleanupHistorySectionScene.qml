import QtQuick
import KorvelUI
import Dustmere
import DustmereSnapshots

// The History section of the settings with a week of cleanups.
Rectangle {
    // The app's accent, as the main window sets it.
    Korvel.accent: KorvelAccents.green
    Korvel.tint: KorvelAccents.green.dark
    implicitWidth: 620
    implicitHeight: 560
    color: Korvel.colors.background

    CollectorFixture { id: fixture }

    CleanupHistorySettingsView {
        anchors.fill: parent
        history: fixture.history
    }
}
