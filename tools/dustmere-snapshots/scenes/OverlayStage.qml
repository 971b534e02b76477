import QtQuick
import KorvelUI

// A stand-in for the window under an overlay: a sidebar, a title and a few
// rows, so that the dimming and the card's edge can be judged.
Rectangle {
    color: Korvel.colors.background
    clip: true

    Rectangle {
        width: Math.min(200, parent.width * 0.28)
        height: parent.height
        color: Korvel.colors.sidebar
        Column {
            x: 16
            y: 20
            spacing: 12
            Repeater {
                model: ["Start", "Collector", "Large & Old Files", "Downloads", "Developer Junk"]
                KorvelText { required property string modelData; text: modelData; textStyle: "body" }
            }
        }
    }
    Column {
        x: Math.min(200, parent.width * 0.28) + 24
        y: 20
        spacing: 10
        KorvelText { text: "Home"; textStyle: "title2" }
        Repeater {
            model: 8
            Rectangle {
                width: 360
                height: 22
                radius: 6
                color: Korvel.colors.surface
            }
        }
    }
}
