import QtQuick
import KorvelUI

// A figure in equal-width digits that shrinks to fit `available`, down to
// half its size, and is cut at its end below that.
Item {
    id: root

    property string text
    property string textStyle: "numeral"
    property real available: 100
    readonly property real fit: natural.implicitWidth > 0
                                ? Math.max(0.5, Math.min(1, available / natural.implicitWidth)) : 1

    implicitWidth: Math.min(figure.implicitWidth, available)
    implicitHeight: figure.implicitHeight
    clip: figure.implicitWidth > available

    // Measures the figure at its full size; never seen.
    KorvelTabularText {
        id: natural
        opacity: 0
        text: root.text
        textStyle: root.textStyle
        Accessible.ignored: true
    }
    KorvelTabularText {
        id: figure
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        textStyle: root.textStyle
        textScale: root.fit
        Accessible.ignored: true
    }
}
