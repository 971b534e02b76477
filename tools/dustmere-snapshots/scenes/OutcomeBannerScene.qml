import QtQuick
import QtQuick.Layouts
import KorvelUI
import Dustmere
import DustmereSnapshots

// The outcome banner over the detail area: a sweep that can be undone, and
// one in which two items could not be moved.
Rectangle {
    // The app's accent, as the main window sets it.
    Korvel.accent: KorvelAccents.green
    Korvel.tint: KorvelAccents.green.dark
    implicitWidth: 780
    implicitHeight: 300
    color: Korvel.colors.background

    CollectorFixture { id: swept; preset: "mixed" }
    CollectorFixture { id: failed; preset: "failures" }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 20
        spacing: 0

        OutcomeBanner {
            Layout.fillWidth: true
            app: swept.app
        }
        OutcomeBanner {
            Layout.fillWidth: true
            app: failed.app
        }
    }
}
