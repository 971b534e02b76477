import QtQuick
import QtQuick.Templates as T
import KorvelUI

// A capsule button: "primary" (ink), "accent" (the tint) or "secondary" (a
// neutral fill), "small", "regular" or "large", with an optional keycap
// glyph after its label.
T.Button {
    id: root

    property string prominence: "primary"
    property string size: "regular"
    property string keycap

    readonly property bool isDark: Korvel.dark
    readonly property bool increasedContrast: Korvel.increasedContrast
    readonly property bool reduceMotion: Korvel.reduceMotion
    readonly property bool hovering: SoftButtons.hovering(pointer.hovered, enabled)
    readonly property string fillRole: prominence === "secondary" ? SoftButtons.secondaryFill(down, hovering) : ""
    readonly property color foreground: SoftButtons.capsuleForeground(prominence, isDark, motion.hover)

    SoftButtonMotion {
        id: motion
        hovering: root.hovering
        pressed: root.down
        reduceMotion: root.reduceMotion
    }

    leftPadding: SoftButtons.horizontalPadding(size)
    rightPadding: leftPadding
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: SoftButtons.height(size)
    scale: SoftButtons.capsuleScale(motion.press, reduceMotion)
    opacity: SoftButtons.capsuleOpacity(enabled, motion.press, reduceMotion)
    Accessible.name: text

    contentItem: Row {
        spacing: 6

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            font: KorvelType.systemFont(SoftButtons.fontSize(root.size), root.prominence === "secondary" ? 400 : 500)
            color: root.foreground
        }
        SoftKeycap {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.keycap !== ""
            symbol: root.keycap
            color: root.foreground
        }
    }

    background: Item {
        readonly property softShadow shadow: SoftButtons.capsuleShadow(root.prominence, root.isDark)
        readonly property softHairline rim: SoftButtons.capsuleRim(root.prominence, root.isDark, root.increasedContrast)

        SoftSurfaceShadow {
            visible: parent.shadow.isVisible
            cornerRadius: parent.height / 2
            shadow: parent.shadow
        }
        Rectangle {
            objectName: "capsule"
            anchors.fill: parent
            radius: height / 2
            antialiasing: true
            color: SoftButtons.capsuleFill(root.prominence, Korvel.tint, root.isDark, root.increasedContrast,
                                           motion.hover, motion.press)
            border.width: parent.rim.hasOuter ? parent.rim.width : 0
            border.color: parent.rim.outerColor
        }
    }

    HoverHandler { id: pointer }
}
