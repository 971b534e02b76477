import QtQuick
import QtQuick.Templates as T

// Groups glass panels so that system glass would render them together (its
// `spacing` is the group spacing). With
// no system glass here, the content is laid out unchanged.
T.Control {
    id: root

    default property alias content: root.contentItem

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
}
