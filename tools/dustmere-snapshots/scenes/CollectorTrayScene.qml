import QtQuick
import QtQuick.Layouts
import KorvelUI
import Dustmere
import DustmereSnapshots

// The Collector tray as the sidebar holds it: empty, and with Smart Scan's
// items beside items added by hand.
Rectangle {
    // The app's accent, as the main window sets it.
    Korvel.accent: KorvelAccents.green
    Korvel.tint: KorvelAccents.green.dark
    implicitWidth: 520
    implicitHeight: 380
    color: Korvel.colors.sidebar

    CollectorFixture { id: empty; preset: "empty" }
    CollectorFixture { id: mixed; preset: "mixed" }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 20

        CollectorView {
            Layout.preferredWidth: 230
            Layout.alignment: Qt.AlignBottom
            app: empty.app
        }
        CollectorView {
            Layout.preferredWidth: 230
            Layout.alignment: Qt.AlignBottom
            app: mixed.app
        }
    }
}
