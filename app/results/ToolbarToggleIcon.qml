import QtQuick
import QtQuick.Controls
import KorvelUI
import Dustmere

// An on/off icon button of the map toolbar: tinted in the accent while on,
// with a resting fill. It reports the press (`toggled`); its owner flips
// the value `isOn` is bound to.
SoftIconButton {
    id: root

    property bool isOn
    property string help
    signal toggled()

    diameter: 24
    cornerRadius: 0
    showsRestingFill: isOn
    showsHelp: false
    Accessible.name: label
    Accessible.description: isOn ? qsTr("On") : qsTr("Off")
    Accessible.checkable: true
    Accessible.checked: isOn
    ToolTip.visible: help !== "" && hovered
    ToolTip.delay: 800
    ToolTip.text: help
    onClicked: toggled()

    contentItem: KorvelIcon {
        symbol: root.symbol
        pointSize: SoftGlass.size.iconGlyph
        font.weight: Font.DemiBold
        color: root.isOn ? AppColors.accent.dark : (root.isDark ? "white" : "black")
    }
}
