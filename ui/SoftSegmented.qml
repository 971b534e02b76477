import QtQuick
import QtQuick.Templates as T
import KorvelUI

// A capsule track of options with a pill under the selected one. Pressing an
// unselected segment selects it (and emits `activated`); a selection that is
// not among the options selects no segment and shows no pill.
//     SoftSegmented { options: ["Day", "Week"]; selection: "Day" }
T.Control {
    id: root

    property var options: []
    property var selection
    property var title: option => String(option)
    signal activated(var option)

    readonly property bool isDark: Korvel.dark
    readonly property bool increasedContrast: Korvel.increasedContrast
    readonly property bool reduceMotion: Korvel.reduceMotion
    readonly property int selectedIndex: options.indexOf(selection)
    readonly property softAnimation motion: SoftGlass.animation("selection", reduceMotion)
    readonly property Item selectedSegment: selectedIndex >= 0 ? segments.itemAt(selectedIndex) : null

    padding: 3
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.role: Accessible.PageTabList

    background: Rectangle {
        radius: height / 2
        color: SoftGlass.fill("track", root.isDark, root.increasedContrast)
    }

    // The one pill that slides from segment to segment.
    SoftSegmentPill {
        objectName: "pill"
        visible: !root.reduceMotion && root.selectedSegment !== null
        x: root.leftPadding + (root.selectedSegment ? root.selectedSegment.x : 0)
        y: root.topPadding
        width: root.selectedSegment ? root.selectedSegment.width : 0
        height: SoftGlass.size.segment
        Behavior on x { enabled: !root.reduceMotion; NumberAnimation { duration: root.motion.duration; easing: root.motion.easing } }
        Behavior on width { enabled: !root.reduceMotion; NumberAnimation { duration: root.motion.duration; easing: root.motion.easing } }
    }

    contentItem: Row {
        spacing: 2

        Repeater {
            id: segments
            model: root.options

            T.AbstractButton {
                id: segment

                required property var modelData
                required property int index
                readonly property bool selected: index === root.selectedIndex
                readonly property bool hoverFillShown: pointer.hovered && !selected

                objectName: "segment-" + root.title(modelData)
                implicitWidth: label.implicitWidth + 24
                implicitHeight: SoftGlass.size.segment
                Accessible.role: Accessible.PageTab
                Accessible.name: label.text
                Accessible.selected: selected
                onClicked: {
                    if (!selected) {
                        root.selection = modelData
                        root.activated(modelData)
                    }
                }

                background: Item {
                    Rectangle {
                        anchors.fill: parent
                        radius: 13
                        color: SoftGlass.fill("hover", root.isDark, root.increasedContrast)
                        opacity: segment.hoverFillShown ? 1 : 0
                        Behavior on opacity { NumberAnimation { duration: root.motion.duration } }
                    }
                    // Under Reduce Motion the pill does not slide: it fades in place.
                    SoftSegmentPill {
                        anchors.fill: parent
                        visible: root.reduceMotion
                        opacity: segment.selected ? 1 : 0
                        Behavior on opacity { NumberAnimation { duration: SoftGlass.motion.reducedDuration * 1000 } }
                    }
                }

                contentItem: Text {
                    id: label
                    text: root.title(segment.modelData)
                    font: KorvelType.systemFont(13, 500)
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    color: Qt.rgba(root.isDark ? 1 : 0, root.isDark ? 1 : 0, root.isDark ? 1 : 0,
                                   segment.selected ? 0.88 : root.increasedContrast ? 0.72 : 0.55)
                }

                HoverHandler { id: pointer }
            }
        }
    }
}
