import QtQuick
import QtQuick.Templates as T
import KorvelUI

// A flat card that, when `lifts`, rises 2 points and strengthens its
// hairline under the pointer (the rise is dropped under Reduce Motion).
T.Control {
    id: root

    property bool lifts: true
    default property alias content: root.contentItem

    readonly property bool isDark: Korvel.dark
    readonly property bool increasedContrast: Korvel.increasedContrast
    readonly property bool lifted: KorvelFlat.cardLifted(pointer.hovered, lifts)
    readonly property softAnimation motion: KorvelFlat.motion("quick")

    padding: 16
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    transform: Translate {
        y: KorvelFlat.cardOffset(root.lifted, root.reduceMotion)
        Behavior on y { enabled: !root.reduceMotion; NumberAnimation { duration: root.motion.duration; easing: root.motion.easing } }
    }
    readonly property bool reduceMotion: Korvel.reduceMotion

    background: Item {
        SoftSurfaceShadow {
            cornerRadius: 18
            shadow: KorvelFlat.shadow(root.isDark, true)
        }
        Rectangle {
            anchors.fill: parent
            radius: 18
            antialiasing: true
            color: KorvelFlat.surface(root.isDark)
            border.width: KorvelFlat.strokeWidth(root.increasedContrast)
            border.color: root.lifted ? KorvelFlat.strongHairline(root.isDark, root.increasedContrast)
                                      : KorvelFlat.hairline(root.isDark, root.increasedContrast)
        }
    }

    HoverHandler { id: pointer; enabled: root.lifts }
}
