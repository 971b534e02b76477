import QtQuick
import QtQuick.Controls
import KorvelUI
import Dustmere

// A small grey capsule that says why an item stays ("Firefox is open",
// "Keeps data"), with the longer reason as its help.
Rectangle {
    id: root

    property string text
    property string help

    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 2
    radius: height / 2
    color: Qt.rgba(Korvel.colors.textSecondary.r, Korvel.colors.textSecondary.g, Korvel.colors.textSecondary.b, 0.15)
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text
    Accessible.description: root.help

    KorvelText {
        id: label
        anchors.centerIn: parent
        textStyle: "caption"
        text: root.text
        textFormat: Text.PlainText
        color: Korvel.colors.textSecondary
    }
    HoverHandler { id: pointer }
    ToolTip.visible: pointer.hovered && root.help !== ""
    ToolTip.delay: 600
    ToolTip.text: root.help
}
