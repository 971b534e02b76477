import QtQuick
import KorvelUI
import Dustmere
import DustmereSnapshots

// The Exclusions tab on a fresh installation.
Rectangle {
    Korvel.accent: KorvelAccents.green
    Korvel.tint: KorvelAccents.green.dark
    implicitWidth: 520
    implicitHeight: pane.implicitHeight
    color: Korvel.colors.background

    SettingsFixture { id: fixture }

    ExclusionsSettingsView {
        id: pane
        anchors.fill: parent
        model: fixture.exclusions
        ignoreModel: fixture.ignores
    }
}
