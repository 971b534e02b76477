import QtQuick
import KorvelUI

// What the known-location catalog says of a folder: who makes it and what it
// holds, then how to free its space. Both lines wrap.
Row {
    id: root

    property string headline
    property string removal

    spacing: 4
    Accessible.role: Accessible.StaticText
    Accessible.name: root.headline + ". " + root.removal

    KorvelIcon {
        symbol: "info.circle"
        pointSize: 10
        color: Korvel.colors.textSecondary
        font.weight: Font.DemiBold
    }
    Column {
        width: root.width - 18
        spacing: 1
        KorvelText {
            width: parent.width
            textStyle: "caption"
            weight: Font.DemiBold
            text: root.headline
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
        KorvelText {
            width: parent.width
            textStyle: "caption"
            text: root.removal
            textFormat: Text.PlainText
            color: Korvel.colors.textSecondary
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
    }
}
