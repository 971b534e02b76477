import QtQuick
import QtQuick.Layouts
import KorvelUI
import KorvelUpdates
import DustmereSnapshots

// The Updates section of the settings: above as a plain source build has it
// (off, with the note whose tooltip gives the reason), below running.
Rectangle {
    Korvel.accent: KorvelAccents.green
    Korvel.tint: KorvelAccents.green.dark
    implicitWidth: 520
    implicitHeight: column.implicitHeight + 48
    color: Korvel.colors.background

    UpdatesFixture { id: fixture }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 24
        spacing: 28

        UpdatesSettingsView {
            Layout.fillWidth: true
            updater: fixture.disabled
        }
        UpdatesSettingsView {
            Layout.fillWidth: true
            updater: fixture.running
        }
    }
}
