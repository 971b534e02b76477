import QtQuick
import KorvelUI
import Dustmere

// The capsule that follows the pointer while a shape is dragged towards the
// Collector: a tray, the name and the size, or a "no" sign and the name when
// the shape cannot be collected.
Item {
    id: root

    property mapDragPreviewContent content

    implicitWidth: Math.min(row.implicitWidth + 20, 260)
    implicitHeight: row.implicitHeight + 10

    Accessible.role: Accessible.StaticText
    Accessible.name: [content.name, content.size].filter(t => t !== "").join(", ")

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        antialiasing: true
        color: root.content.color
    }

    Row {
        id: row
        x: 10
        y: 5
        spacing: 6

        KorvelIcon {
            objectName: "symbol"
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.content.symbol
            pointSize: 10
            color: "white"
        }
        KorvelText {
            objectName: "name"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 260 - 20 - 16 - (size.visible ? size.implicitWidth + 12 : 6))
            textStyle: "callout"
            weight: Font.DemiBold
            text: root.content.name
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            color: "white"
            Accessible.ignored: true
        }
        KorvelTabularText {
            id: size
            objectName: "size"
            visible: root.content.size !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: root.content.size
            textStyle: "callout"
            color: "white"
            Accessible.ignored: true
        }
    }
}
