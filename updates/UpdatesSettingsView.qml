import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import KorvelUpdates

// The Updates section of the settings: automatic checks, the last check
// with Check Now, and, while updates are off, a note that says why.
ColumnLayout {
    id: root

    property KorvelUpdater updater: SharedUpdater.updater

    spacing: 8

    KorvelSectionHeader {
        Layout.fillWidth: true
        Layout.leftMargin: 4
        title: qsTr("Updates")
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: rows.implicitHeight
        radius: 8
        color: Korvel.colors.surface
        border.width: 1
        border.color: Korvel.colors.separator

        ColumnLayout {
            id: rows
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 0

            KorvelSwitch {
                objectName: "automaticChecks"
                Layout.fillWidth: true
                Layout.margins: 12
                text: qsTr("Automatically check for updates")
                checked: root.updater.automaticChecksEnabled
                enabled: root.updater.isRunning
                onToggled: root.updater.automaticChecksEnabled = checked
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.leftMargin: 12
                implicitHeight: 1
                color: Korvel.colors.separator
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 12
                spacing: 12

                KorvelText {
                    objectName: "lastChecked"
                    Layout.fillWidth: true
                    text: root.updater.lastCheckedText
                    textFormat: Text.PlainText
                    color: Korvel.colors.textSecondary
                    elide: Text.ElideRight
                }
                SoftCapsuleButton {
                    objectName: "checkNow"
                    prominence: "secondary"
                    size: "small"
                    text: qsTr("Check Now")
                    enabled: root.updater.canCheckForUpdates
                    onClicked: root.updater.checkForUpdates()
                }
            }
            Rectangle {
                visible: note.visible
                Layout.fillWidth: true
                Layout.leftMargin: 12
                implicitHeight: 1
                color: Korvel.colors.separator
            }
            KorvelText {
                id: note
                objectName: "unavailableNote"
                visible: root.updater.hasDisabledReason
                Layout.fillWidth: true
                Layout.margins: 12
                text: qsTr("Updates aren't available in this build.")
                textStyle: "callout"
                textFormat: Text.PlainText
                color: Korvel.colors.textSecondary
                wrapMode: Text.Wrap

                readonly property string help: root.updater.disabledReason
                HoverHandler { id: noteHover }
                ToolTip.visible: noteHover.hovered
                ToolTip.delay: 600
                ToolTip.text: help
            }
        }
    }
}
