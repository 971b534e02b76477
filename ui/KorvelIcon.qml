import QtQuick
import KorvelUI

// A symbol by name ("tray.full"), drawn from the icon font. `pointSize` is the
// size of the text the symbol stands beside.
Text {
    property string symbol
    property real pointSize: 13

    text: KorvelSymbol.glyph(symbol)
    font.family: KorvelSymbol.fontFamily
    font.pixelSize: Math.round(pointSize * 1.25)
    color: Korvel.colors.text
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
