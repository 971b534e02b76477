import QtQuick
import QtQuick.Templates as T

// Groups glass panels so that system glass would render them together. With
// no system glass here, the content is laid out unchanged.
T.Control {
    id: root

    property real spacing: -1 // below 0: the default spacing
    default property alias content: root.contentItem

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
}
