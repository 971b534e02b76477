import QtQuick
import KorvelUI

// What a scene lies on: the theme's window background, or, where the theme
// leaves it to the platform, the grey the SoftGlass gallery lies on (darker
// than the cards in the dark scheme, so they read as raised).
Rectangle {
    color: KorvelThemes.colorOr("background", SoftGlass.catalogBackdrop(Korvel.dark), Korvel.themeID, Korvel.dark)
}
