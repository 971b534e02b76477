import QtQuick
import KorvelUI

// A number whose changed digits roll in the direction of the change. The text
// is exactly what `format` returns; digits sit in cells of equal width.
Row {
    id: root

    property real value
    property var format: v => String(v)
    property string textStyle: "numeral"
    property color color: Korvel.colors.text

    readonly property string text: format(value)
    readonly property font font: KorvelType.font(textStyle, 1)
    readonly property real cell: KorvelType.digitCellWidth(font) + font.letterSpacing
    readonly property real lineHeight: KorvelType.lineHeight(textStyle, 1)
    readonly property softAnimation motion: KorvelFlat.motion("gentle")
    property real previousValue: value
    property bool rollingUp: true

    onValueChanged: {
        rollingUp = value >= previousValue
        previousValue = value
    }

    Repeater {
        model: root.text.length

        Item {
            id: cellItem

            required property int index
            readonly property string glyph: root.text.charAt(index)
            readonly property bool isDigit: glyph >= "0" && glyph <= "9"
            property string shownGlyph: glyph
            property string oldGlyph: ""
            property real roll: 1 // 0: the old glyph in place, 1: the new one

            width: isDigit ? root.cell : measure.implicitWidth
            height: root.lineHeight
            clip: true

            onGlyphChanged: {
                oldGlyph = shownGlyph
                shownGlyph = glyph
                roll = 0
                rollAnimation.restart()
            }

            NumberAnimation {
                id: rollAnimation
                target: cellItem
                property: "roll"
                to: 1
                duration: root.motion.duration
                easing: root.motion.easing
            }

            Text {
                id: measure
                visible: false
                text: cellItem.glyph
                font: root.font
            }
            Text {
                width: parent.width
                height: parent.height
                y: (root.rollingUp ? 1 : -1) * (1 - cellItem.roll) * parent.height
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: cellItem.shownGlyph
                font: root.font
                color: root.color
            }
            Text {
                visible: cellItem.roll < 1
                width: parent.width
                height: parent.height
                y: (root.rollingUp ? -1 : 1) * cellItem.roll * parent.height
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: cellItem.oldGlyph
                font: root.font
                color: root.color
                opacity: 1 - cellItem.roll
            }
        }
    }
}
