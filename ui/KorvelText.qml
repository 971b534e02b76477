import QtQuick
import KorvelUI

// Text set in one style of the type scale: its font, tracking and line
// height. In a style with tabular digits ("numeral"), or with
// `tabularDigits`, digits stand in cells of equal width so that numbers do
// not jitter as they change; such a text is one line, not wrapped or elided.
// Emphasis goes through `weight`, `underline` and `italic`, never `font.weight`
// and the like: a part of the font set on its own replaces the style's whole
// font, and the text falls back to the default size and family.
Text {
    id: root

    property string textStyle: "body"
    property real textScale: 1
    property bool tabularDigits: false
    readonly property bool usesDigitCells: KorvelType.usesDigitCells(textStyle, tabularDigits)
    // With digit cells: blank cells made ahead for a text to come.
    property int reservedCells: 0

    // A weight over the style's own (Font.Medium, …); 0 keeps the style's.
    property int weight: 0
    property bool underline: false
    property bool italic: false

    font: {
        const styled = KorvelType.font(textStyle, textScale)
        if (weight > 0)
            styled.weight = weight
        styled.underline = underline
        styled.italic = italic
        return styled
    }
    lineHeightMode: Text.FixedHeight
    lineHeight: KorvelType.lineHeight(textStyle, textScale)
    color: Korvel.colors.text

    // With digit cells the text keeps its part (its text for assistive
    // technology, its size and place in a layout) while the cells draw it:
    // its own, proportional glyphs are lifted far above its clipped bounds,
    // and its width becomes the cells' width.
    readonly property real glyphsOutOfSight: 100000
    clip: usesDigitCells
    topPadding: usesDigitCells ? -glyphsOutOfSight : 0
    bottomPadding: usesDigitCells ? glyphsOutOfSight : 0
    rightPadding: usesDigitCells && cells.item ? cells.item.implicitWidth - contentWidth : 0

    Loader {
        id: cells
        active: root.usesDigitCells
        x: root.effectiveHorizontalAlignment === Text.AlignRight ? root.width - width
         : root.effectiveHorizontalAlignment === Text.AlignHCenter ? (root.width - width) / 2
         : 0
        y: root.verticalAlignment === Text.AlignBottom ? root.height - height
         : root.verticalAlignment === Text.AlignVCenter ? (root.height - height) / 2
         : 0
        sourceComponent: KorvelDigitCells {
            text: root.text
            font: root.font
            color: root.color
            lineHeight: root.lineHeight
            reservedCells: root.reservedCells
        }
    }
}
