import QtQuick
import KorvelUI
import Dustmere

// The capsule over the treemap: the size, the name and the share of the
// hovered item or of the folder shown.
Item {
    id: root

    property treemapReadoutContent content

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 12
    visible: content.valid

    Accessible.role: Accessible.StaticText
    Accessible.name: [content.size, content.name, content.share].filter(t => t !== "").join(", ")

    MapCard {
        anchors.fill: parent
        radius: height / 2
        shadowOpacity: 0.12
        shadowRadius: 6
        shadowY: 2
    }

    Row {
        id: row
        x: 12
        y: 6
        spacing: 8

        KorvelTabularText {
            id: size
            text: root.content.size
            textStyle: "numeral"
            Accessible.ignored: true
        }
        KorvelText {
            objectName: "name"
            anchors.baseline: size.bottom
            anchors.baselineOffset: -6
            width: Math.min(implicitWidth, 220)
            textStyle: "callout"
            weight: Font.DemiBold
            text: root.content.name
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            Accessible.ignored: true
        }
        KorvelText {
            objectName: "share"
            visible: text !== ""
            anchors.baseline: size.bottom
            anchors.baselineOffset: -6
            textStyle: "subheadline"
            weight: Font.Medium
            text: root.content.share
            textFormat: Text.PlainText
            color: Korvel.colors.textSecondary
            Accessible.ignored: true
        }
    }
}
