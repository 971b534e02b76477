import QtQuick
import KorvelUI
import Dustmere

// A popover's surface: a rounded panel with an arrow on one of its edges that
// points at what it opened from. Panel and arrow are one outline with one
// fill, hairline and shadow: the design module's floating panel, opaque (its
// solid kind), since a popover may hang beyond the sheet it opened from. Its
// canvas sets it apart from the sheet beneath, arrow included.
Item {
    id: root

    // Qt.TopEdge when the popover hangs below what it opened from,
    // Qt.BottomEdge when it stands above it.
    property int arrowEdge: Qt.TopEdge
    // The arrow's tip along that edge, from the panel's left.
    property real arrowX: width / 2
    property real radius: 10
    readonly property real arrowHeight: 8

    PopoverShape {
        objectName: "popoverShape"
        x: -margin
        y: -margin
        width: root.width + 2 * margin
        height: root.height + 2 * margin
        arrowEdge: root.arrowEdge
        arrowX: root.arrowX
        arrowHeight: root.arrowHeight
        radius: root.radius
        color: SoftGlass.canvas(Korvel.dark)
        hairline: SoftGlass.hairline("solid", Korvel.dark, Korvel.increasedContrast)
        shadow: SoftGlass.shadow("floating", Korvel.dark)
        Accessible.ignored: true
    }
}
