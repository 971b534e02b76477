import QtQuick
import KorvelUI

// One wheel of the odometer: the digits 0 to 9 and a second 0 stacked in
// rows, moved up by the position, so that 9.5 shows the lower half of the 9
// over the upper half of the 0 below it and the roll from 9 to 0 is smooth.
Item {
    id: root

    property real position
    property real rowHeight: 38
    property font font
    property color color

    implicitWidth: KorvelType.cellWidth("0", font)
    implicitHeight: rowHeight
    baselineOffset: (rowHeight - metrics.height) / 2 + metrics.ascent
    clip: true
    Accessible.ignored: true

    FontMetrics {
        id: metrics
        font: root.font
    }

    Column {
        width: root.width
        y: -(root.position % 10) * root.rowHeight
        Repeater {
            model: 11
            Text {
                required property int index
                width: root.width
                height: root.rowHeight
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font: root.font
                color: root.color
                text: Number(index % 10).toLocaleString(Qt.locale(), "f", 0)
            }
        }
    }
}
