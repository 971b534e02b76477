import QtQuick
import QtQuick.Controls
import KorvelUI
import Dustmere

// A text that acts: in the accent's ink, underlined under the pointer.
AbstractButton {
    id: root

    property string help

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    Accessible.role: Accessible.Link
    Accessible.name: text
    Accessible.description: help
    ToolTip.visible: help !== "" && hovered
    ToolTip.delay: 600
    ToolTip.text: help

    contentItem: Text {
        id: label
        text: root.text
        font.family: KorvelType.font("footnote").family
        font.pointSize: KorvelType.font("footnote").pointSize
        font.underline: root.hovered
        color: AppColors.legibleOnOf(Korvel.dark ? Korvel.accent.light : Korvel.accent.dark, Korvel.colors.background)
    }
}
