import QtQuick
import KorvelUI
import Dustmere

// A thin capsule bar of a fraction: the track and, from the leading edge,
// the filled share in `tint`, or without one in a colour of its own (red when
// nearly full, orange when getting full, else the accent). Takes the size
// its container gives.
Item {
    id: root

    property real fraction: 0
    property color tint: "transparent" // transparent: the bar picks its colour

    implicitWidth: 120
    implicitHeight: 4

    Rectangle {
        objectName: "track"
        anchors.fill: parent
        radius: height / 2
        color: Korvel.colors.textSecondary
        opacity: 0.18
    }
    Rectangle {
        objectName: "value"
        width: root.width * StartStyle.usageBarShare(root.fraction)
        height: root.height
        radius: height / 2
        visible: width > 0
        color: StartStyle.usageBarColor(root.fraction, root.tint.a > 0 ? root.tint : undefined,
                                        Korvel.accent.dark, Korvel.dark)
    }
}
