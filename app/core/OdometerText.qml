import QtQuick
import KorvelUI
import Dustmere

// The celebration's counter: a wheel per digit of the freed amount as it is
// written ("3.2 GB": two wheels and the decimal separator), rolling to the
// amount shown, then the unit, all in the fresh green on one baseline.
Row {
    id: root

    property CelebrationAnimation animation
    readonly property font digitFont: KorvelType.specFont(32, 700, -0.6)
    readonly property font unitFont: KorvelType.specFont(22, 600, -0.2)
    readonly property real rowHeight: 38
    readonly property real digitBaseline: (rowHeight - digitMetrics.height) / 2 + digitMetrics.ascent

    Accessible.ignored: true

    FontMetrics {
        id: digitMetrics
        font: root.digitFont
    }

    Repeater {
        // The wheels stay while the counter rolls; only their positions change.
        model: root.animation ? root.animation.digitPositions.length : 0
        Row {
            id: place
            required property int index
            Text {
                visible: root.animation.separatorBefore === place.index
                height: root.rowHeight
                verticalAlignment: Text.AlignVCenter
                font: root.digitFont
                color: AppColors.green
                textFormat: Text.PlainText
                text: root.animation.separator
            }
            DigitColumn {
                objectName: "digitColumn"
                position: root.animation.digitPositions[place.index] ?? 0
                rowHeight: root.rowHeight
                font: root.digitFont
                color: AppColors.green
            }
        }
    }
    Text {
        objectName: "odometerUnit"
        y: root.digitBaseline - baselineOffset
        font: root.unitFont
        color: AppColors.green
        opacity: 0.7
        textFormat: Text.PlainText
        text: root.animation ? " " + root.animation.unit : ""
    }
}
