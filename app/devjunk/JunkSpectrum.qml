import QtQuick
import QtQuick.Controls
import KorvelUI
import Dustmere

// How the developer junk divides among the groups: a bar of one band per
// group in its colour, and under it the largest groups that fit. Draws what
// its model gives; the header sets the sections.
Column {
    id: root

    required property JunkSpectrumModel model

    spacing: 5
    Accessible.role: Accessible.StaticText
    Accessible.name: root.model.accessibleLabel

    Binding {
        target: root.model
        property: "width"
        value: root.width
    }

    Row {
        objectName: "bar"
        width: root.width
        height: 14
        spacing: 2
        Repeater {
            model: root.model.bands
            delegate: Rectangle {
                required property var modelData
                objectName: "band-" + modelData.id
                width: modelData.width
                height: parent.height
                radius: 3
                color: modelData.color
                Accessible.ignored: true
                HoverHandler { id: bandPointer }
                ToolTip.visible: bandPointer.hovered
                ToolTip.delay: 600
                ToolTip.text: modelData.tooltip
            }
        }
    }

    Row {
        objectName: "legend"
        spacing: 10
        Repeater {
            model: root.model.legend
            delegate: Row {
                required property var modelData
                objectName: "legend-" + modelData.id
                spacing: 4
                Accessible.ignored: true
                Rectangle {
                    width: 7
                    height: 7
                    radius: 3.5
                    color: modelData.color
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: modelData.text
                    font: root.model.legendFont
                    color: Korvel.colors.textSecondary
                }
            }
        }
    }
}
