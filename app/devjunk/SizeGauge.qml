import QtQuick
import KorvelUI
import Dustmere

// A short capsule bar of one size against the largest: the filled share in
// `color` from the leading edge over a faint track. Takes the frame its
// caller gives; the caller states the size in words.
Item {
    id: root

    property real fraction: 0
    property color color: Korvel.colors.accent

    implicitWidth: 90
    implicitHeight: 6
    Accessible.ignored: true

    Rectangle {
        objectName: "track"
        anchors.fill: parent
        radius: height / 2
        color: Korvel.colors.textSecondary
        opacity: DeveloperJunkStyle.gaugeTrackOpacity(Korvel.increasedContrast)
    }
    Rectangle {
        objectName: "fill"
        width: DeveloperJunkStyle.gaugeFillWidth(root.fraction, root.width)
        height: root.height
        radius: height / 2
        color: root.color
    }
}
