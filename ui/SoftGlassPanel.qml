import QtQuick
import QtQuick.Templates as T
import KorvelUI

// A glass panel behind its content. There is no system glass here, so the
// surface is a translucent material with a shadow, or an opaque canvas under
// Reduce Transparency; a hairline edge lies over both.
//     SoftGlassPanel { radius: 22; elevation: "panel"; padding: 12; Column { … } }
T.Control {
    id: root

    property real radius: 18
    property string elevation: "panel"   // flat, card, panel, floating
    property string material: "regular"  // regular, thin, clear
    property color tint: "transparent"   // transparent: no tint
    property bool interactive: false     // only the system glass reacts to it
    default property alias content: root.contentItem

    readonly property bool isDark: Korvel.dark
    readonly property string kind: SoftGlass.surfaceKind(Korvel.reduceTransparency, Korvel.allowsLiquidGlass)
    readonly property softShadow shadow: SoftGlass.shadow(elevation, isDark)

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    background: Item {
        SoftSurfaceShadow {
            visible: root.kind !== "liquidGlass" && root.shadow.isVisible
            cornerRadius: root.radius
            shadow: root.shadow
        }
        Rectangle {
            anchors.fill: parent
            radius: root.radius
            antialiasing: true
            color: root.kind === "solid" ? SoftGlass.canvas(root.isDark) : SoftGlass.material(root.material, root.isDark)
        }
        Rectangle {
            visible: root.kind === "material" && root.tint.a > 0
            anchors.fill: parent
            radius: root.radius
            antialiasing: true
            color: SoftGlass.tintWash(root.tint)
        }
    }

    SoftHairlineOverlay {
        anchors.fill: parent
        z: 1
        radius: root.radius
        hairline: SoftGlass.hairline(root.kind, root.isDark, Korvel.increasedContrast)
    }
}
