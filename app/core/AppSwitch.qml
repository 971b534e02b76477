import QtQuick
import QtQuick.Controls
import KorvelUI
import Dustmere

// An on/off switch with its label after it, in the brand's colours, with an
// optional tooltip.
Switch {
    id: control

    property string toolTip

    font: KorvelType.font("body")
    spacing: 8
    indicator: Rectangle {
        x: control.leftPadding
        y: (control.height - height) / 2
        implicitWidth: 32
        implicitHeight: 18
        radius: height / 2
        color: control.checked ? Korvel.accent.dark : AppColors.capacityTrackOf(Korvel.colors.textSecondary)
        opacity: control.enabled ? 1 : 0.5
        Rectangle {
            x: control.checked ? parent.width - width - 2 : 2
            y: 2
            width: parent.height - 4
            height: width
            radius: width / 2
            color: "white"
            Behavior on x {
                enabled: !Korvel.reduceMotion
                NumberAnimation { duration: 120 }
            }
        }
    }
    contentItem: KorvelText {
        leftPadding: control.indicator.width + control.spacing
        text: control.text
        color: control.enabled ? Korvel.colors.text : Korvel.colors.textTertiary
        verticalAlignment: Text.AlignVCenter
    }
    HoverHandler { id: pointer }
    ToolTip.visible: control.toolTip !== "" && pointer.hovered
    ToolTip.delay: 800
    ToolTip.text: control.toolTip
}
