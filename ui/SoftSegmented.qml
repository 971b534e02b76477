import QtQuick
import QtQuick.Templates as T
import KorvelUI

// A capsule track of options with a pill under the selected one. The control
// reports what the user chose (`activated`) and never writes `selection`
// itself: its owner writes the model `selection` is bound to, so the binding
// lives on. A selection that is not among the options selects no segment and
// shows no pill.
//     SoftSegmented {
//         options: ["Day", "Week"]
//         selection: model.period
//         onActivated: option => model.period = option
//     }
T.Control {
    id: root

    property var options: []
    property var selection
    property var title: option => String(option)
    // The user pressed a segment that is not the selected one.
    signal activated(var option)

    readonly property bool isDark: Korvel.dark
    readonly property bool increasedContrast: Korvel.increasedContrast
    readonly property bool reduceMotion: Korvel.reduceMotion
    readonly property int selectedIndex: options.indexOf(selection)
    readonly property softAnimation motion: SoftGlass.animation("selection", reduceMotion)
    readonly property softAnimation hoverMotion: SoftGlass.animation("hover", reduceMotion)

    // Where the pill stands, counted in segments. It moves, and the pill
    // slides, only when the selection does; from no selection it appears in place.
    property real pillPosition: selectedIndex
    Behavior on pillPosition {
        enabled: !root.reduceMotion && root.pillPosition >= 0
        NumberAnimation { duration: root.motion.duration; easing: root.motion.easing }
    }
    // The segments made so far: the pill looks them up again as each is
    // made, so it stands in place from the first frame.
    property int madeSegments: 0
    readonly property rect pillFrame: {
        if (selectedIndex < 0 || madeSegments === 0) return Qt.rect(0, 0, 0, 0)
        const last = madeSegments - 1
        const position = Math.max(0, Math.min(last, pillPosition))
        const from = segments.itemAt(Math.floor(position))
        const to = segments.itemAt(Math.ceil(position))
        if (!from || !to) return Qt.rect(0, 0, 0, 0)
        const t = position - Math.floor(position)
        return Qt.rect(from.x + (to.x - from.x) * t, 0, from.width + (to.width - from.width) * t, from.height)
    }

    padding: SoftSegments.trackPadding
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.role: Accessible.PageTabList

    background: Rectangle {
        radius: height / 2
        color: SoftGlass.fill("track", root.isDark, root.increasedContrast)

        // The one pill that slides from segment to segment, under the labels.
        SoftSegmentPill {
            objectName: "pill"
            visible: !root.reduceMotion && root.pillFrame.width > 0
            x: root.leftPadding + root.pillFrame.x
            y: root.topPadding
            width: root.pillFrame.width
            height: root.pillFrame.height
        }
    }

    contentItem: Row {
        spacing: SoftSegments.spacing

        Repeater {
            id: segments
            model: root.options
            onItemAdded: root.madeSegments += 1
            onItemRemoved: root.madeSegments -= 1

            T.AbstractButton {
                id: segment

                required property var modelData
                required property int index
                readonly property bool selected: index === root.selectedIndex
                readonly property bool hoverFillShown: pointer.hovered && !selected

                objectName: "segment-" + root.title(modelData)
                implicitWidth: label.implicitWidth + 2 * SoftSegments.labelPadding
                implicitHeight: SoftGlass.size.segment
                Accessible.role: Accessible.PageTab
                Accessible.name: label.text
                Accessible.selected: selected
                onClicked: {
                    if (!selected) {
                        root.activated(modelData)
                    }
                }

                background: Item {
                    Rectangle {
                        anchors.fill: parent
                        radius: SoftSegments.hoverRadius
                        color: SoftGlass.fill("hover", root.isDark, root.increasedContrast)
                        opacity: segment.hoverFillShown ? 1 : 0
                        Behavior on opacity {
                            NumberAnimation { duration: root.hoverMotion.duration; easing: root.hoverMotion.easing }
                        }
                    }
                    // Under Reduce Motion the pill does not slide: it fades in place.
                    SoftSegmentPill {
                        anchors.fill: parent
                        visible: root.reduceMotion
                        opacity: segment.selected ? 1 : 0
                        Behavior on opacity {
                            NumberAnimation { duration: root.motion.duration; easing: root.motion.easing }
                        }
                    }
                }

                contentItem: Text {
                    id: label
                    text: root.title(segment.modelData)
                    font: SoftSegments.labelFont
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    color: SoftSegments.labelColor(segment.selected, root.isDark, root.increasedContrast)
                }

                HoverHandler { id: pointer }
            }
        }
    }
}
