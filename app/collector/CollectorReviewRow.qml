import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// One line of the Collector review: the category's dot, the name (and
// Smart Scan's mark), the folder it lies in, its rating and its size.
Item {
    id: root

    required property var row // a collectorReviewRow

    implicitHeight: layout.implicitHeight + 4
    Accessible.role: Accessible.ListItem
    Accessible.name: row.accessibleText
    ToolTip.visible: hover.hovered
    ToolTip.delay: 800
    ToolTip.text: row.path

    HoverHandler { id: hover }

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: 2
        spacing: 8

        Rectangle {
            objectName: "dot"
            implicitWidth: 8
            implicitHeight: 8
            radius: 4
            color: root.row.dotColor
        }
        Column {
            id: texts
            Layout.fillWidth: true
            spacing: 1

            Row {
                width: texts.width
                spacing: 4

                Text {
                    objectName: "name"
                    width: Math.min(implicitWidth, texts.width - (mark.visible ? mark.width + 4 : 0))
                    text: root.row.name
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    font: CollectorStyle.font("callout", 600)
                    color: Korvel.colors.text
                }
                KorvelIcon {
                    id: mark
                    objectName: "smartScanMark"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.row.isSmartScan
                    symbol: "sparkles"
                    pointSize: 9
                    color: CollectorStyle.trayGreen
                    Accessible.ignored: false
                    Accessible.name: qsTr("Smart Scan")
                }
            }
            Text {
                objectName: "location"
                width: texts.width
                text: root.row.location
                textFormat: Text.PlainText
                elide: Text.ElideLeft
                maximumLineCount: 1
                font: KorvelType.font("caption")
                color: Korvel.colors.textSecondary
            }
        }
        Item { Layout.minimumWidth: 6 }
        DMTag {
            objectName: "rating"
            visible: root.row.hasRating
            text: root.row.ratingTitle
            symbol: root.row.ratingSymbol
            color: root.row.hasRating ? root.row.ratingColor : AppColors.grey
        }
        Text {
            objectName: "size"
            Layout.minimumWidth: 60
            horizontalAlignment: Text.AlignRight
            text: root.row.sizeText
            font: CollectorStyle.font("callout", 600)
            color: Korvel.colors.text
        }
    }
}
