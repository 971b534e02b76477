import QtQuick
import QtQuick.Templates as T
import KorvelUI

// Fades its content in while it rises 10 points, once; list position `index`
// starts 40 ms after the one before (12 and beyond together). Under Reduce
// Motion the content is in place from the start.
T.Control {
    id: root

    property int index: 0
    property bool shown: false
    default property alias content: root.contentItem

    readonly property bool visibleNow: shown || Korvel.reduceMotion
    readonly property softAnimation motion: KorvelFlat.motion("gentle")
    property real progress: visibleNow ? 1 : 0
    Behavior on progress { enabled: !Korvel.reduceMotion; NumberAnimation { duration: root.motion.duration; easing: root.motion.easing } }

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: Math.min(1, progress)
    transform: Translate { y: 10 * (1 - root.progress) }

    Timer {
        running: !root.shown
        interval: KorvelFlat.appearDelay(root.index) * 1000
        onTriggered: root.shown = true
    }
}
