import QtQuick
import KorvelUI

// The two amounts a SoftGlass button animates from 0 to 1: `hover` on the
// hover ease-out, and `press`, on the press ease-out going in and on the
// release spring coming back (one short ease-in-out under Reduce Motion).
// The button's looks are functions of the two (SoftButtons).
QtObject {
    property bool hovering
    property bool pressed
    property bool reduceMotion

    property real hover: hovering ? 1 : 0
    Behavior on hover {
        NumberAnimation { duration: SoftButtons.hoverMotion.duration; easing: SoftButtons.hoverMotion.easing }
    }

    property real press: pressed ? 1 : 0
    Behavior on press {
        id: pressBehavior
        NumberAnimation {
            // The way the press goes decides the motion: in on pressing, out on release.
            readonly property softAnimation motion: SoftButtons.pressMotion(pressBehavior.targetValue > 0.5,
                                                                            reduceMotion)
            duration: motion.duration
            easing: motion.easing
        }
    }
}
