import QtQuick
import KorvelUI

// The selected segment's pill: white (translucent in the dark scheme) with
// a small shadow, and the control rim under increased contrast.
Item {
    id: root

    readonly property bool isDark: Korvel.dark
    readonly property softHairline rim: SoftSegments.pillRim(isDark, Korvel.increasedContrast)

    SoftSurfaceShadow {
        cornerRadius: root.height / 2
        shadow: SoftSegments.pillShadow(root.isDark)
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        antialiasing: true
        color: SoftSegments.pillFill(root.isDark)
        border.width: root.rim.hasOuter ? root.rim.width : 0
        border.color: root.rim.outerColor
    }
}
