import QtQuick
import KorvelUI
import Dustmere

// Over the whole window while a celebration is present: the window dims a
// little, a broom sweeps across it with a puff of dust, and a card counts up
// to the space freed; then everything fades and the celebration is cleared.
// Every frame comes from the animation's clock; nothing is asked of the
// display while nothing moves, and the overlay never takes the pointer or
// the keys.
Item {
    id: root
    objectName: "celebrationOverlay"

    property AppModel model: AppModel
    // Tests and the snapshot tool give a clock of their own.
    property AnimationClock clock: null
    // Seconds: the still frame of that moment, never cleared.
    property var frozenProgress: undefined
    readonly property alias animation: animation
    readonly property bool shown: animation.shown
    readonly property string sizeText: DisplayTexts.byteSize(animation.freed)
    // The whole overlay's one label for assistive technology.
    readonly property string accessibleLabel: animation.hasCaption ? qsTr("Freed %1").arg(sizeText)
                                                                   : qsTr("Swept %1 to the Trash").arg(sizeText)

    enabled: false
    visible: animation.shown

    CelebrationAnimation {
        id: animation
        model: root.model
        clock: root.clock
        reduceMotion: root.Korvel.reduceMotion
        frozenProgress: root.frozenProgress
        area: Qt.size(root.width, root.height)
    }

    FrameAnimation {
        running: animation.needsFrames
        onTriggered: animation.tick()
    }

    Item {
        id: stack
        objectName: "celebrationStack"
        anchors.fill: parent
        opacity: animation.fade

        Accessible.role: Accessible.StaticText
        Accessible.name: root.accessibleLabel

        Rectangle {
            anchors.fill: parent
            color: "black"
            opacity: 0.08 * animation.fade
        }

        Item {
            objectName: "sweepLayer"
            anchors.fill: parent
            visible: animation.sweeping
            Accessible.ignored: true

            Repeater {
                model: animation.dust
                OverlayDotItem {}
            }
            BroomShape {
                objectName: "sweepBroom"
                x: animation.broomCentre.x - width / 2
                y: animation.broomCentre.y - height / 2
                width: 76
                height: 76
                rotation: animation.broomDegrees
                opacity: animation.broomOpacity
                color: AppColors.green
                lineWidth: 4
            }
        }

        Item {
            id: card
            objectName: "celebrationCard"
            anchors.centerIn: parent
            width: content.implicitWidth + 56
            height: content.implicitHeight + 36
            scale: animation.cardScale

            readonly property string surface: SoftGlass.surfaceKind(Korvel.reduceTransparency, Korvel.allowsLiquidGlass)
            readonly property color material: SoftGlass.material("regular", Korvel.dark)

            SoftShadowOnly {
                x: -margin
                y: -margin
                width: card.width + 2 * margin
                height: card.height + 2 * margin
                cornerRadius: 20
                shadow: AppColors.celebrationCardShadow(Korvel.dark)
            }
            Rectangle {
                anchors.fill: parent
                radius: 20
                antialiasing: true
                // No blur of what lies behind here: the material is all but opaque.
                color: card.surface === "solid" ? SoftGlass.canvas(Korvel.dark)
                       : Qt.rgba(card.material.r, card.material.g, card.material.b, Math.max(card.material.a, 0.94))
            }
            Rectangle {
                anchors.fill: parent
                radius: 20
                antialiasing: true
                color: "transparent"
                border.width: 0.5
                border.color: Korvel.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.07)
            }

            Column {
                id: content
                anchors.centerIn: parent
                spacing: 6

                OdometerText {
                    objectName: "odometer"
                    anchors.horizontalCenter: parent.horizontalCenter
                    animation: animation
                }
                KorvelText {
                    objectName: "celebrationCaption"
                    anchors.horizontalCenter: parent.horizontalCenter
                    textStyle: "headline"
                    textFormat: Text.PlainText
                    color: Korvel.colors.textSecondary
                    text: animation.hasCaption ? animation.caption : animation.sweptLine
                }
                KorvelText {
                    objectName: "celebrationHint"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: !animation.hasCaption
                    textStyle: "subheadline"
                    weight: Font.Medium
                    textFormat: Text.PlainText
                    color: Korvel.colors.textTertiary
                    text: qsTr("Empty the Trash to get the space back")
                }
            }
        }
    }
}
