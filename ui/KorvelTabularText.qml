import QtQuick
import KorvelUI

// Text whose digits all take the same width, so numbers do not jitter as
// they change: the UI font's own figures are proportional, so every digit is
// centred in a cell as wide as the widest digit.
Row {
    id: root

    property string text
    property string textStyle: "numeral"
    property real textScale: 1
    property color color: Korvel.colors.text
    readonly property font font: KorvelType.font(textStyle, textScale)
    readonly property real digitCell: KorvelType.digitCellWidth(font) + font.letterSpacing

    Repeater {
        model: root.text.split("")

        Text {
            required property string modelData
            readonly property bool isDigit: modelData >= "0" && modelData <= "9"

            width: isDigit ? root.digitCell : implicitWidth
            height: KorvelType.lineHeight(root.textStyle, root.textScale)
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignHCenter
            text: modelData
            font: root.font
            color: root.color
        }
    }
}
