import QtQuick
import KorvelUI
import Dustmere

// The surface behind the map's readouts and tooltip: the regular material
// with its hairline and one soft shadow; a capsule when `radius` is half the
// height. Without a blur of what lies behind, a translucent material over
// the map's colours would blur the words instead: the material is all but
// opaque here (fully under Reduce Transparency).
Item {
    id: root

    property real radius: 10
    property real shadowOpacity: 0.18
    property real shadowRadius: 8
    property real shadowY: 3
    readonly property color material: SoftGlass.material("regular", Korvel.dark)
    property color fill: kind === "solid" ? SoftGlass.canvas(Korvel.dark)
                                          : Qt.rgba(material.r, material.g, material.b, Math.max(material.a, 0.94))
    readonly property string kind: SoftGlass.surfaceKind(Korvel.reduceTransparency, Korvel.allowsLiquidGlass)

    Accessible.ignored: true

    SoftShadowOnly {
        objectName: "shadow"
        x: -margin
        y: -margin
        width: root.width + 2 * margin
        height: root.height + 2 * margin
        cornerRadius: root.radius
        shadow: AppColors.cardShadow(root.shadowOpacity, root.shadowRadius, root.shadowY)
    }
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        antialiasing: true
        color: root.fill
    }
    SoftHairlineOverlay {
        anchors.fill: parent
        radius: root.radius
        hairline: SoftGlass.hairline(root.kind, Korvel.dark, Korvel.increasedContrast)
    }
}
