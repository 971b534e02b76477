import QtQuick
import QtQuick.Templates as T
import KorvelUI

// Under the pointer the content lifts (grows up to 1.02), gets a neutral
// fill behind it, or both. Reduce Motion drops the lift; the pointer is
// tracked even while the effect is off, so it shows again at once when on.
//     SoftHover { effect: "liftAndFill"; fillRadius: 12; SoftCard { … } }
T.Control {
    id: root

    property string effect: "lift"   // lift, fill, liftAndFill
    property real liftScale: 1.02
    property real fillRadius: 0
    property bool isEnabled: true
    default property alias content: root.contentItem

    readonly property bool active: pointer.hovered && isEnabled
    readonly property bool showsFill: effect !== "lift"
    readonly property softAnimation motion: SoftGlass.animation("hover", Korvel.reduceMotion)

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    scale: active ? SoftGlass.hoverScale(effect === "fill" ? 1.0 : liftScale, Korvel.reduceMotion) : 1.0
    Behavior on scale { NumberAnimation { duration: root.motion.duration; easing: root.motion.easing } }

    background: Rectangle {
        visible: root.showsFill
        radius: root.fillRadius
        color: SoftGlass.fill("hover", Korvel.dark, Korvel.increasedContrast)
        opacity: root.active ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: root.motion.duration; easing: root.motion.easing } }
    }

    HoverHandler { id: pointer }
}
