import QtQuick
import KorvelUI

// One line naming who makes a known location, with its headline and how to
// free it as help. The app's name is cut at its end.
Row {
    id: root

    property string app
    property string help
    property real maximumWidth: 200

    spacing: 3
    Accessible.role: Accessible.StaticText
    Accessible.name: root.help.replace("\n", ". ")

    KorvelIcon {
        anchors.verticalCenter: parent.verticalCenter
        symbol: "info.circle"
        pointSize: 10
        color: Korvel.colors.textSecondary
    }
    KorvelText {
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, root.maximumWidth - 16)
        textStyle: "caption"
        weight: Font.DemiBold
        text: root.app
        textFormat: Text.PlainText
        color: Korvel.colors.textSecondary
        elide: Text.ElideRight
        Accessible.ignored: true
    }
}
