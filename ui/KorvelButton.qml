import QtQuick
import QtQuick.Templates as T
import KorvelUI

// The flat brand button: "prominent" (the accent's deep tone, white text)
// or "quiet" (a grey fill with a hairline).
T.Button {
    id: root

    property string kind: "prominent"

    readonly property bool isDark: Korvel.dark
    readonly property bool increasedContrast: Korvel.increasedContrast
    readonly property bool reduceMotion: Korvel.reduceMotion
    readonly property bool hovering: pointer.hovered
    readonly property softAnimation motion: KorvelFlat.motion("quick")

    leftPadding: 14
    rightPadding: 14
    topPadding: 7
    bottomPadding: 7
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    scale: KorvelFlat.buttonScale(down, reduceMotion)
    opacity: KorvelFlat.buttonOpacity(enabled)
    Behavior on scale { enabled: !root.reduceMotion; NumberAnimation { duration: root.motion.duration; easing: root.motion.easing } }
    Accessible.name: text

    contentItem: Text {
        text: root.text
        font: KorvelType.systemFont(13, 500)
        color: root.kind === "prominent" ? "white" : Korvel.colors.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Item {
        SoftSurfaceShadow {
            cornerRadius: 9
            shadow: KorvelFlat.shadow(root.isDark, KorvelFlat.buttonShadowActive(root.kind, root.enabled))
        }
        Rectangle {
            objectName: "buttonFill"
            anchors.fill: parent
            radius: 9
            antialiasing: true
            color: root.kind === "prominent" ? Korvel.accent.dark
                                             : KorvelFlat.quietFill(root.isDark, KorvelFlat.buttonHovered(root.hovering, root.enabled))
        }
        Rectangle {
            visible: root.kind === "prominent"
            anchors.fill: parent
            radius: 9
            color: "white"
            opacity: KorvelFlat.prominentHighlightOpacity(root.hovering, root.enabled, root.increasedContrast)
        }
        Rectangle {
            visible: KorvelFlat.buttonHasBorder(root.kind, root.increasedContrast)
            anchors.fill: parent
            radius: 9
            color: "transparent"
            border.width: KorvelFlat.strokeWidth(root.increasedContrast)
            border.color: KorvelFlat.hairline(root.isDark, root.increasedContrast)
        }
    }

    // The keyboard's focus ring, only when the focus came by keyboard.
    Rectangle {
        objectName: "focusRing"
        visible: root.visualFocus
        anchors.fill: parent
        anchors.margins: -3
        radius: 12
        color: "transparent"
        border.width: 2
        border.color: Qt.rgba(Korvel.tint.r, Korvel.tint.g, Korvel.tint.b, 0.55)
        antialiasing: true
    }

    HoverHandler { id: pointer }
}
