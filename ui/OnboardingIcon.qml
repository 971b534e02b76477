import QtQuick
import KorvelUI

// A symbol of the first-run pages in the theme's icon colour, centred in a
// square, on the theme's rounded tile when it has one.
Item {
    id: root

    property string systemImage
    // The size of the text style the symbol is set in.
    property real pointSize: 20
    property real size: 28

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Rectangle {
        objectName: "iconTile"
        anchors.fill: parent
        visible: root.KorvelOnboardingTheme.hasIconTile
        radius: root.KorvelOnboardingTheme.iconTileRadius
        color: root.KorvelOnboardingTheme.iconTile
        antialiasing: true
    }
    KorvelIcon {
        anchors.centerIn: parent
        symbol: root.systemImage
        pointSize: root.pointSize
        color: root.KorvelOnboardingTheme.icon
    }
}
