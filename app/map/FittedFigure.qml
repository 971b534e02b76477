import QtQuick
import KorvelUI

// A figure in equal-width digits that shrinks to fit `available`, down to
// half its size, and is cut at its end below that.
Item {
    id: root

    property string text
    property string textStyle: "numeral"
    property real available: 100
    property alias reservedCells: figure.reservedCells
    // The figure's width at its full size, as its cells measure it.
    readonly property real naturalWidth: KorvelType.cellsWidth(text, KorvelType.font(textStyle))
    readonly property real fit: naturalWidth > 0 ? Math.max(0.5, Math.min(1, available / naturalWidth)) : 1

    implicitWidth: Math.min(figure.implicitWidth, available)
    implicitHeight: figure.implicitHeight
    clip: figure.implicitWidth > available

    KorvelTabularText {
        id: figure
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        textStyle: root.textStyle
        textScale: root.fit
        Accessible.ignored: true
    }
}
