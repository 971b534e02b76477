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
    readonly property bool reduceMotion: Korvel.reduceMotion
    readonly property bool hovering: SoftButtons.hovering(pointer.hovered, enabled)
    readonly property string fillRole: SoftButtons.iconFill(down, hovering, showsRestingFill)
    readonly property softAnimation pressMotion: reduceMotion || down ? SoftGlass.animation("press", reduceMotion)
                                                                        : SoftGlass.spring(0.35, 0.75)

    implicitWidth: diameter
    implicitHeight: diameter
    padding: 0
    scale: SoftButtons.iconScale(down, reduceMotion)
    opacity: SoftButtons.iconOpacity(enabled)
    Behavior on scale { NumberAnimation { duration: root.pressMotion.duration; easing: root.pressMotion.easing } }
    Accessible.name: label
    ToolTip.visible: showsHelp && label !== "" && pointer.hovered
    ToolTip.delay: 800
    ToolTip.text: label

    contentItem: KorvelIcon {
        symbol: root.symbol
        pointSize: SoftGlass.size.iconGlyph
        font.weight: Font.DemiBold
        color: root.isDark ? "white" : "black"
        opacity: SoftButtons.iconGlyphOpacity(root.down, root.hovering, Korvel.increasedContrast)
        Behavior on opacity { NumberAnimation { duration: 120 } }
    }

    background: Rectangle {
        objectName: "iconFill"
        radius: root.cornerRadius < 0 ? width / 2 : root.cornerRadius
        antialiasing: true
        color: root.fillRole === "" ? "transparent" : SoftGlass.fill(root.fillRole, root.isDark, Korvel.increasedContrast)
        Behavior on color { ColorAnimation { duration: 120 } }
    }

    HoverHandler { id: pointer }
}
