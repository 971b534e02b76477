import QtQuick
import QtQuick.Controls
import KorvelUI
import Dustmere

// A text that acts: in the accent's ink, underlined under the pointer.
AbstractButton {
    id: root

    property string help
    // The type style and weight of the text it stands in, and the surface
    // under it, which its ink must read on.
    property string textStyle: "footnote"
    property int weight: Font.Normal
    property color surface: Korvel.colors.background

    hoverEnabled: true
    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    Accessible.role: Accessible.Link
    Accessible.name: text
    Accessible.description: help
    ToolTip.visible: help !== "" && hovered
    ToolTip.delay: 600
    ToolTip.text: help

    contentItem: KorvelText {
        id: label
        text: root.text
        textStyle: root.textStyle
        weight: root.weight
        underline: root.hovered
        color: AppColors.legibleOnOf(Korvel.dark ? Korvel.accent.light : Korvel.accent.dark, root.surface)
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
