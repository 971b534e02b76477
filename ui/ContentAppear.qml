import QtQuick
import QtQuick.Templates as T
import KorvelUI

// Brings its content in once, `delay` seconds after it is made: `progress`
// goes from 0 to 1 on `motion` (and is 1 from the start when `instant`), and
// the content fades in with it. SoftAppear and KorvelAppear add the movement.
T.Control {
    id: root

    property real delay: 0
    property softAnimation motion
    property bool instant: false
    property bool shown: false
    default property alias content: root.contentItem

    property real progress: shown || instant ? 1 : 0
    Behavior on progress {
        enabled: !root.instant
        NumberAnimation { duration: root.motion.duration; easing: root.motion.easing }
    }

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: Math.min(1, progress)

    Timer {
        running: !root.shown
        interval: Math.max(0, root.delay * 1000)
        onTriggered: root.shown = true
    }
}
