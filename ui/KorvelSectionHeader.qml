import QtQuick
import QtQuick.Layouts
import KorvelUI

// A section's title in small capitals, with an optional trailing view.
RowLayout {
    id: root

    property string title
    default property alias trailing: trailingRow.data

    Text {
        text: root.title.toUpperCase()
        font.family: KorvelType.systemFont(11, 700).family
        font.pixelSize: 11
        font.weight: Font.Bold
        font.letterSpacing: 0.8
        color: Korvel.colors.textSecondary
    }
    Item { Layout.fillWidth: true }
    Row { id: trailingRow; spacing: 8 }
}
