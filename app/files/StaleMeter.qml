import QtQuick
import KorvelUI

// How stale a file is: five small bars, as many lit as the score reaches in
// steps of 20, in its band's colour, then the score itself.
Row {
    id: root

    property int score
    property int litBars
    property color barColor
    // On a selected row the unlit bars and the number take the row's text colour.
    property color textColor: Korvel.colors.textSecondary

    spacing: 2

    Repeater {
        model: 5
        Rectangle {
            required property int index
            anchors.verticalCenter: parent.verticalCenter
            width: 7
            height: 9
            radius: 1.5
            antialiasing: true
            color: index < root.litBars ? root.barColor
                 : Qt.rgba(root.textColor.r, root.textColor.g, root.textColor.b, 0.18)
        }
    }
    KorvelText {
        anchors.verticalCenter: parent.verticalCenter
        leftPadding: 3
        textStyle: "caption"
        weight: Font.DemiBold
        tabularDigits: false
        text: root.score
        color: root.textColor
    }
}
