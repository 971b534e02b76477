import QtQuick
import QtQuick.Layouts
import KorvelUI

// The hairline between two rows of a settings section.
Rectangle {
    Layout.fillWidth: true
    implicitHeight: 1
    color: Korvel.colors.separator
}
