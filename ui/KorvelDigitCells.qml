import QtQuick
import KorvelUI

// A line of text drawn one character per cell: digits in cells of equal
// width (the widest digit's), other characters at their own width. Cells are
// kept by their place from the right, so a text that grows or shrinks keeps
// the cells of the characters that stay. With `rolls`, a cell whose character
// changes rolls the new one in, upwards or downwards (`rollsUp`), on
// `motion`; otherwise it just changes.
Row {
    id: root

    property string text
    property font font
    property color color
    property real lineHeight
    property bool rolls: false
    property bool rollsUp: true
    property softAnimation motion
    // Blank cells made ahead for a text to come (see KorvelDigitCellModel).
    property int reservedCells: 0

    // Cells made after the first frame (a number that grew) roll in as well.
    property bool settled: false
    Component.onCompleted: settled = true

    Repeater {
        model: KorvelDigitCellModel { text: root.text; reserved: root.reservedCells }
        // A text that never rolls has a cell of one glyph: a screen of
        // figures makes a few objects a character rather than several.
        delegate: root.rolls ? rollingCell : plainCell
    }

    Component {
        id: plainCell
        Text {
            required property string glyph
            width: KorvelType.cellWidth(glyph, root.font)
            height: root.lineHeight
            text: glyph
            horizontalAlignment: Text.AlignHCenter
            lineHeightMode: Text.FixedHeight
            lineHeight: root.lineHeight
            font: root.font
            color: root.color
            Accessible.ignored: true
        }
    }

    Component {
        id: rollingCell
        Item {
            id: cell

            required property string glyph
            // Set, never bound: a change of glyph rolls from the one shown.
            property string shownGlyph
            property string leavingGlyph
            property real roll: 1 // 0: the leaving glyph in place, 1: the new one

            function rollFrom(previous) {
                leavingGlyph = previous
                roll = 0
                rollAnimation.restart()
            }

            width: KorvelType.cellWidth(glyph, root.font)
            height: root.lineHeight
            clip: roll < 1
            Behavior on width {
                enabled: root.rolls
                NumberAnimation { duration: root.motion.duration; easing: root.motion.easing }
            }
            onGlyphChanged: {
                const previous = shownGlyph
                shownGlyph = glyph
                if (root.rolls) rollFrom(previous)
            }
            Component.onCompleted: {
                shownGlyph = glyph
                if (root.rolls && root.settled)
                    rollFrom("")
            }

            NumberAnimation {
                id: rollAnimation
                target: cell
                property: "roll"
                to: 1
                duration: root.motion.duration
                easing: root.motion.easing
            }

            component Glyph: Text {
                width: cell.width
                horizontalAlignment: Text.AlignHCenter
                lineHeightMode: Text.FixedHeight
                lineHeight: root.lineHeight
                font: root.font
                color: root.color
                Accessible.ignored: true
            }
            Glyph {
                y: (root.rollsUp ? 1 : -1) * (1 - cell.roll) * cell.height
                text: cell.shownGlyph
            }
            Glyph {
                visible: cell.roll < 1
                y: (root.rollsUp ? -1 : 1) * cell.roll * cell.height
                text: cell.leavingGlyph
                opacity: 1 - cell.roll
            }
        }
    }
}
