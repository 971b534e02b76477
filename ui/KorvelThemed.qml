import QtQuick
import KorvelUI

// Draws everything inside in the stored theme: its identifier, its accent as
// the tint, and the scheme it or the appearance mode asks for.
Item {
    readonly property bool themed: KorvelThemeStore.themingEnabled

    Korvel.themeID: themed ? KorvelThemeStore.themeID : undefined
    Korvel.dark: themed && KorvelThemeStore.preferredDark !== undefined ? KorvelThemeStore.preferredDark : undefined
    Korvel.tint: themed ? KorvelThemes.accentTint(KorvelThemeStore.themeID, Korvel.dark) : undefined
}
