import QtQuick
import KorvelUI

// The root of a screen that holds standard controls (pickers, switches,
// context menus, tooltips): they take the theme's colours.
Item {
    palette.window: Korvel.colors.elevated
    palette.windowText: Korvel.colors.text
    palette.base: Korvel.colors.elevated
    palette.alternateBase: Korvel.colors.surface
    palette.text: Korvel.colors.text
    palette.button: Korvel.colors.surface
    palette.buttonText: Korvel.colors.text
    palette.highlight: Korvel.accent.dark
    palette.highlightedText: "white"
    palette.toolTipBase: Korvel.colors.elevated
    palette.toolTipText: Korvel.colors.text
    palette.disabled.text: Korvel.colors.textTertiary
    palette.disabled.windowText: Korvel.colors.textTertiary
    palette.disabled.buttonText: Korvel.colors.textTertiary
}
