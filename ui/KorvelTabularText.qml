import QtQuick
import KorvelUI

// A number in the numeral style whose digits all take the same width, so it
// does not jitter as it changes.
KorvelText {
    textStyle: "numeral"
    tabularDigits: true
}
