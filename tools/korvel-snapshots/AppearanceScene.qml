import QtQuick
import KorvelUI

// The appearance settings pane as the Settings window shows it.
Rectangle {
    color: Korvel.colors.background

    KorvelAppearanceSettings {
        anchors.fill: parent
        anchors.margins: 24
    }
}
