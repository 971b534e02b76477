import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// Every item of one cleanup, with Put Back for what is still in the Trash.
FocusScope {
    id: root

    required property var history
    required property var log // a cleanupLog
    signal dismissed()

    implicitWidth: 560
    implicitHeight: 460
    width: 560
    height: 460
    focus: true

    Keys.onReturnPressed: root.dismissed()
    Keys.onEnterPressed: root.dismissed()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 12

            KorvelIcon {
                Layout.preferredWidth: 28
                Layout.alignment: Qt.AlignTop
                symbol: root.log.symbol
                pointSize: 20
                color: Korvel.colors.textSecondary
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                spacing: 2
                KorvelText {
                    objectName: "title"
                    text: root.log.title
                    textStyle: "headline"
                }
                Text {
                    objectName: "date"
                    text: root.log.dateText
                    font: KorvelType.font("footnote")
                    color: Korvel.colors.textSecondary
                }
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "summary"
                Layout.alignment: Qt.AlignTop
                Layout.maximumWidth: 280
                text: root.log.summary
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignRight
                font: KorvelType.font("callout")
                color: Korvel.colors.text
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Korvel.colors.separator }

        ListView {
            id: entries
            objectName: "entries"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            clip: true
            spacing: 2
            topMargin: 6
            bottomMargin: 6
            model: root.log.entries
            ScrollBar.vertical: ScrollBar {}
            delegate: CleanupLogEntryRow {
                required property var modelData
                width: ListView.view.width - 10
                history: root.history
                entry: modelData
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Korvel.colors.separator }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16

            Text {
                objectName: "measured"
                visible: root.log.measuredLine !== ""
                text: root.log.measuredLine
                font: KorvelType.font("footnote")
                color: Korvel.colors.textSecondary
            }
            Item { Layout.fillWidth: true }
            SoftCapsuleButton {
                objectName: "putBack"
                visible: root.log.hasRestorableEntries && root.history.canPutBackNow
                prominence: "secondary"
                text: qsTr("Put Back")
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: qsTr("Move the items still in the Trash back where they were")
                onClicked: {
                    root.history.putBack(root.log)
                    root.dismissed()
                }
            }
            SoftCapsuleButton {
                objectName: "done"
                prominence: "primary"
                text: qsTr("Done")
                onClicked: root.dismissed()
            }
        }
    }
}
