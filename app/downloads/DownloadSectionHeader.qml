import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// The head of one group of downloads: where its items came from, how many
// there are and what they take together.
Item {
    id: root

    property string title
    property int count
    property string sizeText
    property string symbol
    property string tooltip

    Accessible.role: Accessible.Heading
    Accessible.name: title + ", " + count + ", " + sizeText

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 6

        KorvelIcon {
            symbol: root.symbol
            pointSize: 12
            color: Korvel.colors.textSecondary
            Accessible.ignored: true
        }
        KorvelText {
            objectName: "groupTitle"
            Layout.preferredWidth: implicitWidth
            Layout.minimumWidth: Math.min(implicitWidth, 40)
            text: root.title
            textFormat: Text.PlainText
            textStyle: "callout"
            weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        KorvelText {
            text: root.count
            textStyle: "sectionLabel"
            tabularDigits: true
            color: Korvel.colors.textSecondary
        }
        Item { Layout.fillWidth: true; Layout.preferredWidth: 0 }
        KorvelText {
            text: root.sizeText
            textStyle: "callout"
            weight: Font.DemiBold
            tabularDigits: true
        }
    }
    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered && root.tooltip !== ""
    ToolTip.delay: 800
    ToolTip.text: root.tooltip
}
