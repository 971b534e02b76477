import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Fusion.impl

// The style's busy indicator, turned by a timer 60 times a second rather than
// by an animator: an animator draws its next frame as soon as the last one is
// shown, and where nothing paces the frames (a virtual or remote display)
// that is well over a hundred a second, each the whole window painted again,
// processor time taken from the work the spinner waits for.
BusyIndicator {
    id: control

    contentItem: BusyIndicatorImpl {
        implicitWidth: 28
        implicitHeight: 28
        color: control.palette.text
        running: control.running
        opacity: control.running ? 1 : 0
        Behavior on opacity { OpacityAnimator { duration: 250 } }
    }

    Timer {
        interval: 16
        repeat: true
        running: control.running && control.visible
        // Turned by the time passed, so that a late tick does not slow it.
        onTriggered: control.contentItem.rotation = (Date.now() % 1000) * 0.36
    }
}
