import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// One cleanup in the history list: where it came from, what it did, what it
// moved or freed and when, and Put Back while its items are in the Trash.
Item {
    id: root

    required property var history
    required property string recordId
    required property string sourceTitle
    required property string symbol
    required property bool partlyDone
    required property string summary
    required property string freedText
    required property string timeText
    required property bool canPutBack

    implicitHeight: layout.implicitHeight + 4
    Accessible.role: Accessible.ListItem
    Accessible.name: [sourceTitle, partlyDone ? qsTr("Partly done") : "", summary, freedText, timeText]
                     .filter(part => part !== "").join(", ")

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: 2
        spacing: 10

        KorvelIcon {
            Layout.preferredWidth: 20
            symbol: root.symbol
            pointSize: 13
            color: Korvel.colors.textSecondary
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            RowLayout {
                spacing: 6
                Text {
                    objectName: "title"
                    text: root.sourceTitle
                    font: CollectorStyle.font("body", 500)
                    color: Korvel.colors.text
                }
                KorvelIcon {
                    objectName: "partlyDone"
                    visible: root.partlyDone
                    symbol: "exclamationmark.triangle.fill"
                    pointSize: 9
                    color: CollectorStyle.systemOrange(Korvel.dark)
                    Accessible.ignored: false
                    Accessible.name: qsTr("Partly done")
                    ToolTip.visible: markHover.hovered
                    ToolTip.text: qsTr("Some items were skipped or failed")
                    HoverHandler { id: markHover }
                }
            }
            Text {
                objectName: "summary"
                Layout.fillWidth: true
                text: root.summary
                elide: Text.ElideRight
                maximumLineCount: 1
                font: KorvelType.font("footnote")
                color: Korvel.colors.textSecondary
                ToolTip.visible: summaryHover.hovered && truncated
                ToolTip.delay: 600
                ToolTip.text: root.summary
                HoverHandler { id: summaryHover }
            }
        }
        Item { Layout.minimumWidth: 8 }
        ColumnLayout {
            spacing: 2
            Text {
                objectName: "figure"
                Layout.alignment: Qt.AlignRight
                visible: root.freedText !== ""
                text: root.freedText
                font: KorvelType.font("callout")
                color: Korvel.colors.text
            }
            Text {
                objectName: "time"
                Layout.alignment: Qt.AlignRight
                text: root.timeText
                font: KorvelType.font("footnote")
                color: Korvel.colors.textSecondary
            }
        }
        SoftCapsuleButton {
            objectName: "putBack"
            visible: root.canPutBack
            prominence: "secondary"
            size: "small"
            text: qsTr("Put Back")
            enabled: root.history.canPutBackNow
            ToolTip.visible: putBackHover.hovered
            ToolTip.delay: 600
            ToolTip.text: root.history.canPutBackNow ? qsTr("Move these items from the Trash back where they were")
                                                     : qsTr("Open the Dustmere window to put items back")
            HoverHandler { id: putBackHover }
            onClicked: root.history.putBackRecord(root.recordId)
        }
    }
}
