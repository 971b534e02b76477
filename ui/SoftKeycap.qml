import QtQuick
import KorvelUI

// A keycap glyph ("↩") shown after a button's label.
Text {
    property string symbol

    text: symbol
    font: KorvelType.systemFont(SoftGlass.typography.keycap, 400)
    opacity: 0.55
    color: Korvel.colors.text
    Accessible.ignored: true
}
