import QtQuick
import KorvelUI

// A check mark that pops up on every change of `trigger` and hides 1.2 s later.
KorvelIcon {
    id: root

    property int trigger

    readonly property bool reduceMotion: Korvel.reduceMotion
    readonly property softAnimation motion: KorvelFlat.motion(state.shown ? "pop" : "gentle")

    symbol: "checkmark.circle.fill"
    pointSize: 18
    font.weight: Font.DemiBold
    color: Korvel.accent.dark
    scale: state.shown ? 1 : 0.2
    opacity: state.shown ? 1 : 0
    Behavior on scale { enabled: !root.reduceMotion; NumberAnimation { duration: root.motion.duration; easing: root.motion.easing } }
    Behavior on opacity { enabled: !root.reduceMotion; NumberAnimation { duration: root.motion.duration; easing: root.motion.easing } }

    KorvelCheckPopState {
        id: state
        trigger: root.trigger
    }
}
