import QtQuick
import QtQuick.Templates as T
import KorvelUI

// Fades and grows its content into place once, `delay` seconds after it is
// created; items of a list appear one after another when their delays step
// by SoftGlass.motion.stagger. Under Reduce Motion it only fades.
T.Control {
    id: root

    property real delay: 0
    property point anchor: Qt.point(0.5, 0.5)
    property bool shown: false
    default property alias content: root.contentItem

    readonly property softAnimation motion: SoftGlass.animation("appear", Korvel.reduceMotion)
    readonly property real enterScale: SoftGlass.enterScale(Korvel.reduceMotion)
    property real progress: shown ? 1 : 0
    Behavior on progress { NumberAnimation { duration: root.motion.duration; easing: root.motion.easing } }

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: Math.min(1, progress)
    transform: Scale {
        origin.x: root.width * root.anchor.x
        origin.y: root.height * root.anchor.y
        xScale: root.enterScale + (1 - root.enterScale) * root.progress
        yScale: xScale
    }

    Timer {
        running: !root.shown
        interval: Math.max(0, root.delay * 1000)
        onTriggered: root.shown = true
    }
}
