import QtQuick
import KorvelUI

// Text set in one style of the type scale: its font, tracking and line height.
Text {
    property string textStyle: "body"
    property real textScale: 1

    font: KorvelType.font(textStyle, textScale)
    lineHeightMode: Text.FixedHeight
    lineHeight: KorvelType.lineHeight(textStyle, textScale)
    color: Korvel.colors.text
}
