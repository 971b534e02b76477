import QtQuick
import KorvelUI

// The first-run window's hairline: the theme's separator at its hairline
// width, or the design module's divider.
Rectangle {
    readonly property bool themed: KorvelOnboardingTheme.hasSeparator

    implicitHeight: themed ? KorvelOnboardingTheme.hairline : 1
    color: KorvelOnboardingTheme.separator
    Accessible.ignored: true
}
