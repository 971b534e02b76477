import QtQuick
import KorvelUI

// Fades and grows its content into place once, `delay` seconds after it is
// created; items of a list appear one after another when their delays step
// by SoftGlass.motion.stagger. Under Reduce Motion it only fades.
ContentAppear {
    id: root

    property point anchor: Qt.point(0.5, 0.5)
    readonly property real enterScale: SoftGlass.enterScale(Korvel.reduceMotion)

    motion: SoftGlass.animation("appear", Korvel.reduceMotion)
    transform: Scale {
        origin.x: root.width * root.anchor.x
        origin.y: root.height * root.anchor.y
        xScale: root.enterScale + (1 - root.enterScale) * root.progress
        yScale: xScale
    }
}
