import QtQuick
import KorvelUI
import Dustmere

// How full a volume is: a track and a fill in the colour of its free-space
// level. An almost empty volume still shows a round dot. Set `height` for
// the bar's thickness.
Item {
    id: root

    property real total: 0     // bytes
    property real available: 0 // bytes

    implicitWidth: 120
    implicitHeight: 4

    Accessible.role: Accessible.ProgressBar
    Accessible.name: gauge.accessibleText

    CapacityGauge {
        id: gauge
        total: root.total
        available: root.available
    }

    Rectangle {
        objectName: "track"
        anchors.fill: parent
        radius: height / 2
        color: AppColors.capacityTrackOf(Korvel.colors.textSecondary)
    }

    Rectangle {
        objectName: "fill"
        width: Math.min(root.width, Math.max(root.width * gauge.usedFraction, root.height))
        height: root.height
        radius: height / 2
        color: gauge.levelColor
    }
}
