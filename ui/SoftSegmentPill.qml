import QtQuick
import KorvelUI

// The selected segment's pill: white (translucent in the dark scheme) with
// a small shadow, and a rim under increased contrast.
Item {
    readonly property bool isDark: Korvel.dark

    SoftSurfaceShadow {
        cornerRadius: parent.height / 2
        shadow: SoftGlass.singleShadow(parent.isDark ? 0.25 : 0.08, 1.5, 0.5)
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        antialiasing: true
        color: parent.isDark ? Qt.rgba(1, 1, 1, 0.16) : "white"
        border.width: Korvel.increasedContrast ? 1 : 0
        border.color: parent.isDark ? Qt.rgba(1, 1, 1, 0.28) : Qt.rgba(0, 0, 0, 0.22)
    }
}
