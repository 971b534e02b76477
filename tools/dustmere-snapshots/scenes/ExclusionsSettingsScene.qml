import QtQuick
import KorvelUI
import Dustmere
import DustmereSnapshots

// The Exclusions tab with rules of every kind, a pattern refused and hidden items.
Rectangle {
    Korvel.accent: KorvelAccents.green
    Korvel.tint: KorvelAccents.green.dark
    implicitWidth: 520
    implicitHeight: pane.implicitHeight
    color: Korvel.colors.background

    SettingsFixture { id: fixture; filled: true }

    ExclusionsSettingsView {
        id: pane
        anchors.fill: parent
        model: fixture.exclusions
        ignoreModel: fixture.ignores
    }
}
