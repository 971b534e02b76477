import QtQuick
import QtQuick.Templates as T
import KorvelUI

// An on/off switch with its label on the left and the track on the right,
// as a settings row shows it. It reports `toggled`; the owner writes its model.
T.Switch {
    id: root

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(implicitContentHeight, implicitIndicatorHeight) + topPadding + bottomPadding
    spacing: 12
    rightPadding: indicator.width + spacing
    opacity: enabled ? 1 : 0.45
    Accessible.name: text

    indicator: Rectangle {
        x: root.width - width
        y: (root.height - height) / 2
        implicitWidth: 32
        implicitHeight: 18
        radius: height / 2
        // Off, the track is a grey that the white knob stands out from on
        // either scheme.
        readonly property color offTrack: Korvel.colors.textTertiary
        color: root.checked ? Korvel.tint : Qt.rgba(offTrack.r, offTrack.g, offTrack.b, Korvel.dark ? 0.45 : 0.38)

        Rectangle {
            x: root.checked ? parent.width - width - 2 : 2
            y: 2
            width: parent.height - 4
            height: width
            radius: width / 2
            color: "white"
            border.width: Korvel.dark ? 0 : 0.5
            border.color: Qt.rgba(0, 0, 0, 0.12)
            Behavior on x {
                enabled: !Korvel.reduceMotion
                NumberAnimation { duration: 120 }
            }
        }
    }

    contentItem: KorvelText {
        text: root.text
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
