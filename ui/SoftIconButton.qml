import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import KorvelUI

// A round (or rounded-square) glyph button. `label` names it for assistive
// technology and shows as its tooltip.
T.Button {
    id: root

    property string symbol
    property string label
    property real diameter: 28
    property real cornerRadius: -1 // below 0: a circle
    property bool showsRestingFill: false
    property bool showsHelp: true

    readonly property bool isDark: Korvel.dark
    readonly property bool increasedContrast: Korvel.increasedContrast
    readonly property bool hovering: SoftButtons.hovering(pointer.hovered, enabled)
    readonly property string fillRole: SoftButtons.iconFill(down, hovering, showsRestingFill)

    SoftButtonMotion {
        id: motion
        hovering: root.hovering
        pressed: root.down
        reduceMotion: Korvel.reduceMotion
    }

    implicitWidth: diameter
    implicitHeight: diameter
    padding: 0
    scale: SoftButtons.iconScale(motion.press, Korvel.reduceMotion)
    opacity: SoftButtons.iconOpacity(enabled)
    Accessible.name: label
    ToolTip.visible: showsHelp && label !== "" && pointer.hovered
    ToolTip.delay: 800
    ToolTip.text: label

    contentItem: KorvelIcon {
        symbol: root.symbol
        pointSize: SoftGlass.size.iconGlyph
        font.weight: Font.DemiBold
        color: root.isDark ? "white" : "black"
        opacity: SoftButtons.iconGlyphOpacity(motion.press, motion.hover, root.increasedContrast)
    }

    background: Rectangle {
        objectName: "iconFill"
        radius: root.cornerRadius < 0 ? width / 2 : root.cornerRadius
        antialiasing: true
        color: SoftButtons.iconFillColor(root.showsRestingFill, root.isDark, root.increasedContrast,
                                         motion.hover, motion.press)
    }

    HoverHandler { id: pointer }
}
