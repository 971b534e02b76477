import QtQuick
import KorvelUI

// A number whose changed digits roll in the direction of the change. The text
// is exactly what `format` returns; digits sit in cells of equal width.
KorvelDigitCells {
    id: root

    property real value
    property var format: v => String(v)
    property string textStyle: "numeral"

    text: format(value)
    font: KorvelType.font(textStyle, 1)
    lineHeight: KorvelType.lineHeight(textStyle, 1)
    color: Korvel.colors.text
    rolls: true
    motion: KorvelFlat.motion("gentle")
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    property real previousValue
    Component.onCompleted: previousValue = value
    onValueChanged: {
        rollsUp = value >= previousValue
        previousValue = value
    }
}
