import QtQuick
import KorvelUI
import Dustmere

// A popover's surface: a rounded panel with its shadow and hairline, and an
// arrow on one of its edges that points at what it opened from.
Item {
    id: root

    // Qt.TopEdge when the popover hangs below what it opened from,
    // Qt.BottomEdge when it stands above it.
    property int arrowEdge: Qt.TopEdge
    // The arrow's tip along that edge, from the panel's left.
    property real arrowX: width / 2
    property real radius: 10
    readonly property real arrowHeight: 8
    readonly property softHairline hairline: SoftGlass.hairline("solid", Korvel.dark, Korvel.increasedContrast)

    Item {
        anchors.fill: parent
        anchors.topMargin: root.arrowEdge === Qt.TopEdge ? root.arrowHeight : 0
        anchors.bottomMargin: root.arrowEdge === Qt.BottomEdge ? root.arrowHeight : 0

        // It floats over a surface of the same colour: the shadow sets it apart.
        SoftSurfaceShadow {
            cornerRadius: root.radius
            shadow: SoftGlass.shadow("floating", Korvel.dark)
        }
        Rectangle {
            anchors.fill: parent
            radius: root.radius
            antialiasing: true
            color: Korvel.colors.elevated
        }
        SoftHairlineOverlay {
            anchors.fill: parent
            radius: root.radius
            hairline: root.hairline
        }
    }

    // A square turned by 45° whose outer half shows, reaching one pixel into
    // the panel so that the panel's hairline does not cross the arrow's foot.
    Item {
        clip: true
        width: root.arrowHeight * 2 + 2
        height: root.arrowHeight + 1
        x: root.arrowX - width / 2
        y: root.arrowEdge === Qt.TopEdge ? 0 : root.height - height

        Rectangle {
            width: root.arrowHeight * Math.SQRT2
            height: width
            x: (parent.width - width) / 2
            y: (root.arrowEdge === Qt.TopEdge ? root.arrowHeight : 1) - height / 2
            rotation: 45
            antialiasing: true
            color: Korvel.colors.elevated
            border.width: root.hairline.width
            border.color: root.hairline.hasInner ? root.hairline.innerColor : root.hairline.outerColor
        }
    }
}
