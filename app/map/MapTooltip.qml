import QtQuick
import KorvelUI
import Dustmere

// The hover card of a map shape (also the keyboard info card): its name, its
// owning app, size and share, tags, a note, growth, file count and a closing
// line. The canvas sets its width and places it.
Item {
    id: root

    property mapTooltipContent content
    readonly property color secondary: Korvel.colors.textSecondary

    implicitWidth: 270
    implicitHeight: rows.implicitHeight + 20
    visible: content.valid

    Accessible.role: Accessible.ToolTip
    Accessible.name: [content.label, content.size, content.share, content.knownHeadline, content.advice,
                      content.growth, content.files, content.refusal].filter(t => t !== "").join(". ")

    MapCard {
        id: card
        anchors.fill: parent
        radius: 10
        shadowOpacity: 0.18
        shadowRadius: 8
        shadowY: 3
    }

    Column {
        id: rows
        x: 10
        y: 10
        width: root.width - 20
        spacing: 4

        KorvelText {
            objectName: "label"
            width: parent.width
            textStyle: "callout"
            weight: Font.DemiBold
            text: root.content.label
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            Accessible.ignored: true
        }
        Row {
            objectName: "owner"
            visible: root.content.owner !== ""
            spacing: 4
            KorvelIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "app"
                pointSize: 10
                color: root.secondary
            }
            KorvelText {
                anchors.verticalCenter: parent.verticalCenter
                textStyle: "caption"
                text: root.content.owner
                textFormat: Text.PlainText
                color: root.secondary
                Accessible.ignored: true
            }
        }
        Row {
            objectName: "sizeRow"
            width: parent.width
            spacing: 6
            KorvelTabularText {
                id: size
                text: root.content.size
                textStyle: "title2"
                Accessible.ignored: true
            }
            KorvelText {
                anchors.baseline: size.bottom
                anchors.baselineOffset: -5
                textStyle: "subheadline"
                weight: Font.Medium
                text: root.content.share
                textFormat: Text.PlainText
                color: root.secondary
                Accessible.ignored: true
            }
            KorvelText {
                objectName: "frees"
                visible: text !== ""
                anchors.baseline: size.bottom
                anchors.baselineOffset: -5
                textStyle: "caption"
                text: root.content.frees
                textFormat: Text.PlainText
                color: root.secondary
                Accessible.description: root.content.freesHelp
            }
        }
        Flow {
            objectName: "tags"
            visible: root.content.tags.length > 0
            width: parent.width
            spacing: 4
            Repeater {
                model: root.content.tags
                DMTag {
                    required property var modelData
                    text: modelData.text
                    symbol: modelData.symbol
                    color: modelData.color
                }
            }
        }
        KnownLocationNote {
            objectName: "knownLocation"
            visible: root.content.knownHeadline !== ""
            width: Math.min(parent.width, 260)
            headline: root.content.knownHeadline
            removal: root.content.knownRemoval
        }
        KorvelText {
            objectName: "advice"
            visible: text !== ""
            width: parent.width
            textStyle: "caption"
            text: root.content.advice
            textFormat: Text.PlainText
            color: root.secondary
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
        KorvelText {
            objectName: "growth"
            visible: text !== ""
            width: parent.width
            textStyle: "caption"
            weight: Font.DemiBold
            text: root.content.growth
            textFormat: Text.PlainText
            color: AppColors.legibleOnOf(AppColors.orange, card.fill)
            elide: Text.ElideRight
            Accessible.ignored: true
        }
        KorvelText {
            objectName: "files"
            visible: text !== ""
            width: parent.width
            textStyle: "caption"
            text: root.content.files
            textFormat: Text.PlainText
            color: root.secondary
            Accessible.ignored: true
        }
        KorvelText {
            objectName: "refusal"
            visible: text !== ""
            width: parent.width
            textStyle: "caption"
            text: root.content.refusal
            textFormat: Text.PlainText
            color: root.secondary
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
    }
}
