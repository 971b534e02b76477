import QtQuick
import QtQuick.Templates as T

// Draws its content exactly as it is: the shimmer has no visible effect.
T.Control {
    id: root

    default property alias content: root.contentItem

    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
}
