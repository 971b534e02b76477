import QtQuick
import QtQuick.Templates as T
import KorvelUI

// Shows or hides its content with the SoftGlass transition: it comes in
// fading and growing from 0.96 on the appear spring, and goes fading and
// shrinking to 0.97 on the dismiss ease-out. Under Reduce Motion both are fades.
T.Control {
    id: root

    property bool shown: true
    default property alias content: root.contentItem

    readonly property bool reduceMotion: Korvel.reduceMotion
    readonly property softAnimation motion: SoftGlass.animation(shown ? "appear" : "dismiss", reduceMotion)
    property real presence: shown ? 1 : 0
    Behavior on presence { NumberAnimation { duration: root.motion.duration; easing: root.motion.easing } }

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    visible: presence > 0.001
    opacity: Math.min(1, presence)
    scale: reduceMotion ? 1 : (shown ? SoftGlass.motion.enterScale + (1 - SoftGlass.motion.enterScale) * presence
                                     : SoftGlass.motion.exitScale + (1 - SoftGlass.motion.exitScale) * presence)
}
