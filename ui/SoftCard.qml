import QtQuick
import QtQuick.Templates as T
import KorvelUI

// An opaque rounded card with a shadow and the solid hairline; it looks the
// same under Reduce Transparency.
//     SoftCard { radius: 16; padding: 12; Text { … } }
T.Control {
    id: root

    property real radius: 16
    property color fill: "transparent"   // transparent: the SoftGlass surface colour
    property string elevation: "card"
    default property alias content: root.contentItem

    readonly property bool isDark: Korvel.dark

    padding: 12
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    background: Item {
        SoftSurfaceShadow {
            visible: shadow.isVisible
            cornerRadius: root.radius
            shadow: SoftGlass.shadow(root.elevation, root.isDark)
        }
        Rectangle {
            anchors.fill: parent
            radius: root.radius
            antialiasing: true
            color: root.fill.a > 0 ? root.fill : SoftGlass.surface(root.isDark)
        }
    }

    SoftHairlineOverlay {
        anchors.fill: parent
        z: 1
        radius: root.radius
        hairline: SoftGlass.hairline("solid", root.isDark, Korvel.increasedContrast)
    }
}
