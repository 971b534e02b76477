import QtQuick
import KorvelUI
import Dustmere

// Over the whole window: dots fly on arcs from where items were collected
// into the Collector tray, one after another, shrinking as they go; then the
// model's list of fly-ins is emptied. Nothing is drawn, and nothing asked of
// the display, under reduce motion or once the last dot has landed; the
// overlay never takes the pointer or the keys.
Item {
    id: root
    objectName: "flyInOverlay"

    property AppModel model: AppModel
    // Tests and the snapshot tool give a clock of their own.
    property AnimationClock clock: null
    readonly property alias animation: animation

    enabled: false
    visible: animation.shown

    FlyInAnimation {
        id: animation
        model: root.model
        clock: root.clock
        reduceMotion: root.Korvel.reduceMotion
    }

    FrameAnimation {
        running: animation.needsFrames
        onTriggered: animation.tick()
    }

    // The dots are placed in the window's root coordinates.
    property point sceneOrigin
    Connections {
        target: animation
        function onShownChanged() { root.sceneOrigin = root.mapToItem(null, 0, 0) }
    }

    Item {
        objectName: "flyInDots"
        x: -root.sceneOrigin.x
        y: -root.sceneOrigin.y
        Accessible.ignored: true
        Repeater {
            model: animation.dots
            OverlayDotItem {}
        }
    }
}
