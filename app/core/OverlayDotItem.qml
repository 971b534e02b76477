import QtQuick

// One dot of an animated overlay, from a row of its dots' model.
Rectangle {
    required property real dotX
    required property real dotY
    required property real dotRadius
    required property color dotColor
    required property bool dotShown

    visible: dotShown
    x: dotX - dotRadius
    y: dotY - dotRadius
    width: 2 * dotRadius
    height: width
    radius: dotRadius
    color: dotColor
    antialiasing: true
    Accessible.ignored: true
}
