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
    readonly property color foreground: SoftButtons.capsuleForeground(prominence, isDark, hovering)
    readonly property softAnimation pressMotion: reduceMotion || down ? SoftGlass.animation("press", reduceMotion)
                                                                        : SoftGlass.spring(0.35, 0.75)
    readonly property softAnimation hoverMotion: SoftGlass.animation("press", false)

    leftPadding: SoftButtons.horizontalPadding(size)
    rightPadding: leftPadding
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: SoftButtons.height(size)
    scale: SoftButtons.capsuleScale(down, reduceMotion)
    opacity: SoftButtons.capsuleOpacity(enabled, down, reduceMotion)
    Behavior on scale { NumberAnimation { duration: root.pressMotion.duration; easing: root.pressMotion.easing } }
    Behavior on opacity { NumberAnimation { duration: root.pressMotion.duration; easing: root.pressMotion.easing } }
    Accessible.name: text

    contentItem: Row {
        spacing: 6

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            font: KorvelType.systemFont(SoftButtons.fontSize(root.size), root.prominence === "secondary" ? 400 : 500)
            color: root.foreground
            Behavior on color { ColorAnimation { duration: root.hoverMotion.duration } }
        }
        SoftKeycap {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.keycap !== ""
            symbol: root.keycap
            color: root.foreground
        }
    }

    background: Item {
        SoftSurfaceShadow {
            visible: root.prominence !== "secondary"
            cornerRadius: parent.height / 2
            shadow: root.prominence === "primary"
                    ? SoftGlass.shadowOf(root.isDark ? 0.30 : 0.12, 1.5, 1, root.isDark ? 0.30 : 0.10, 6, 5)
                    : SoftGlass.shadowOf(root.isDark ? 0.30 : 0.10, 1.5, 1, root.isDark ? 0.30 : 0.08, 6, 5)
        }
        Rectangle {
            objectName: "capsule"
            anchors.fill: parent
            radius: height / 2
            antialiasing: true
            readonly property color tint: Korvel.tint
            readonly property real brighten: root.hovering ? 0.05 : 0
            color: root.prominence === "primary"
                   ? (root.hovering ? SoftGlass.inkHover(root.isDark) : SoftGlass.ink(root.isDark))
                   : root.prominence === "accent"
                     ? Qt.rgba(Math.min(1, tint.r + brighten), Math.min(1, tint.g + brighten), Math.min(1, tint.b + brighten), 1)
                     : SoftGlass.fill(root.fillRole, root.isDark, root.increasedContrast)
            Behavior on color { ColorAnimation { duration: root.hoverMotion.duration } }
        }
        Rectangle {
            visible: root.prominence === "secondary" && root.increasedContrast
            anchors.fill: parent
            radius: height / 2
            color: "transparent"
            border.width: 1
            border.color: root.isDark ? Qt.rgba(1, 1, 1, 0.28) : Qt.rgba(0, 0, 0, 0.22)
        }
    }

    HoverHandler { id: pointer }
}
