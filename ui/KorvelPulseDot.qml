import QtQuick
import KorvelUI

// A status dot whose halo keeps growing to twice its size while it fades;
// under Reduce Motion the halo rests hidden under the dot.
Item {
    id: root

    property color color: Korvel.accent.dark
    property real size: 8
    property real progress: 0

    implicitWidth: 2 * size
    implicitHeight: 2 * size
    Accessible.ignored: true

    Rectangle {
        objectName: "halo"
        anchors.centerIn: parent
        width: 2 * root.size
        height: width
        radius: width / 2
        color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.35)
        scale: 0.5 + 0.5 * root.progress
        opacity: 0.9 * (1 - root.progress)
    }
    Rectangle {
        anchors.centerIn: parent
        width: root.size
        height: width
        radius: width / 2
        color: root.color
    }

    NumberAnimation on progress {
        running: !Korvel.reduceMotion
        from: 0
        to: 1
        duration: 1400
        easing.type: Easing.OutQuad
        loops: Animation.Infinite
    }
}
