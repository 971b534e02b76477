import QtQuick
import KorvelUI

// The hairline of a rounded shape: an inner stroke just inside its edge and
// an outer stroke just outside it, either of which may be absent.
Item {
    id: root

    property real radius: 0
    property softHairline hairline

    enabled: false
    Accessible.ignored: true

    Rectangle {
        visible: root.hairline.hasInner
        anchors.fill: parent
        radius: root.radius
        color: "transparent"
        border.width: root.hairline.width
        border.color: root.hairline.innerColor
        antialiasing: true
    }

    Rectangle {
        visible: root.hairline.hasOuter
        anchors.fill: parent
        anchors.margins: -root.hairline.width
        radius: root.radius + root.hairline.width
        color: "transparent"
        border.width: root.hairline.width
        border.color: root.hairline.outerColor
        antialiasing: true
    }
}
