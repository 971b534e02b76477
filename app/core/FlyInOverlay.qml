import QtQuick
import KorvelUI
import Dustmere

// Over the whole window: dots fly from where items were collected into the
// Collector tray. The overlay takes the queued fly-ins into its own
// animation and empties the model's list 1.3 s later.
Item {
    id: root
    objectName: "flyInOverlay"

    property AppModel model: AppModel
    readonly property bool reduceMotion: Korvel.reduceMotion
    // Only for tests: how long until the queue is emptied.
    property int lifetime: 1300

    enabled: false // never takes the pointer

    ListModel { id: flights }

    Connections {
        target: root.model
        function onFlyInsChanged() { root.take() }
    }

    function take() {
        const queued = model ? model.flyIns : []
        if (queued.length === 0)
            return
        const target = model.collectorFrame
        const end = Qt.point(target.x + target.width / 2, target.y + 24)
        for (const flyIn of queued) {
            if (reduceMotion)
                continue
            for (let i = 0; i < flyIn.count; ++i)
                flights.append({ startX: flyIn.start.x, startY: flyIn.start.y, endX: end.x, endY: end.y,
                                 dotColor: flyIn.color, delay: i * 45 })
        }
        clearTimer.restart()
    }

    Timer {
        id: clearTimer
        interval: root.lifetime
        onTriggered: {
            flights.clear()
            if (root.model)
                root.model.clearFlyIns()
        }
    }

    Repeater {
        model: flights
        delegate: Rectangle {
            required property real startX
            required property real startY
            required property real endX
            required property real endY
            required property color dotColor
            required property int delay
            width: 8
            height: 8
            radius: 4
            color: dotColor
            x: startX - 4
            y: startY - 4
            opacity: 0
            SequentialAnimation on opacity {
                PauseAnimation { duration: delay }
                NumberAnimation { to: 1; duration: 80 }
                PauseAnimation { duration: 520 }
                NumberAnimation { to: 0; duration: 200 }
            }
            SequentialAnimation on x {
                PauseAnimation { duration: delay }
                NumberAnimation { to: endX - 4; duration: 700; easing.type: Easing.InOutQuad }
            }
            SequentialAnimation on y {
                PauseAnimation { duration: delay }
                NumberAnimation { to: endY - 4; duration: 700; easing.type: Easing.InBack }
            }
        }
    }
}
