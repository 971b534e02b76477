import QtQuick
import KorvelUI
import Dustmere
import DustmereSnapshots

// The Collector review panel, grouped by category and sorted by size.
Rectangle {
    // The app's accent, as the main window sets it.
    Korvel.accent: KorvelAccents.green
    Korvel.tint: KorvelAccents.green.dark
    implicitWidth: 480
    implicitHeight: 520
    color: Korvel.colors.elevated

    CollectorFixture { id: fixture }

    CollectorReviewPanel {
        anchors.fill: parent
        app: fixture.app
    }
}
