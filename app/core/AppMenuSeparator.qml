import QtQuick
import QtQuick.Templates as T
import KorvelUI

// The divider between groups of an AppMenu.
T.MenuSeparator {
    implicitWidth: 200
    implicitHeight: topPadding + bottomPadding + 1
    topPadding: 4
    bottomPadding: 4
    leftPadding: 8
    rightPadding: 8

    contentItem: Rectangle {
        implicitHeight: 1
        color: Korvel.colors.separator
    }
}
