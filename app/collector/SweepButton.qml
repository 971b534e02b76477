import QtQuick
import KorvelUI
import Dustmere

// "Sweep" with the Trash symbol, in the sweep's green (darker under increased
// contrast).
SoftCapsuleButton {
    id: root

    prominence: "accent"
    text: qsTr("Sweep")
    Korvel.tint: CollectorStyle.sweepTint(Korvel.increasedContrast)

    contentItem: Row {
        spacing: 5

        KorvelIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "trash"
            pointSize: SoftButtons.fontSize(root.size)
            color: root.foreground
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            font: KorvelType.systemFont(SoftButtons.fontSize(root.size), 500)
            color: root.foreground
        }
        SoftKeycap {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.keycap !== ""
            symbol: root.keycap
            color: root.foreground
        }
    }
}
