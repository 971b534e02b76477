import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// The General tab: the appearance, the tray's ring, the low-space alerts and
// their threshold, opening at login, Smart Scan's installers and clearing the
// saved scan history. Every change is stored at once.
Item {
    id: root

    property var settings: GeneralSettingsModel
    property bool confirmClear: false

    implicitWidth: 520
    implicitHeight: Math.max(220, form.implicitHeight + 2 * form.anchors.margins)

    ColumnLayout {
        id: form
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 20
        spacing: 18

        SettingsSection {
            Layout.fillWidth: true

            KorvelAppearanceSettings {
                Layout.fillWidth: true
                Layout.maximumWidth: Number.POSITIVE_INFINITY // its rows would hold it to their own width
            }
        }

        SettingsSection {
            Layout.fillWidth: true

            MenuBarFreeSpaceRow { Layout.fillWidth: true }
            SettingsDivider {}
            AppSwitch {
                objectName: "alertsSwitch"
                Layout.fillWidth: true
                text: qsTr("Alert when space runs low or fills up fast")
                checked: root.settings.alerts
                onToggled: {
                    root.settings.setAlerts(checked)
                    checked = Qt.binding(() => root.settings.alerts)
                }
            }
            SettingsDivider {}
            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                KorvelText {
                    Layout.fillWidth: true
                    text: qsTr("Low-space threshold")
                    color: thresholdPicker.enabled ? Korvel.colors.text : Korvel.colors.textTertiary
                }
                AppPicker {
                    id: thresholdPicker
                    objectName: "thresholdPicker"
                    Layout.preferredWidth: 120
                    model: root.settings.thresholdTitles
                    currentIndex: root.settings.thresholdIndex
                    enabled: root.settings.alerts
                    Accessible.name: qsTr("Low-space threshold")
                    onActivated: index => {
                        root.settings.chooseThreshold(index)
                        currentIndex = Qt.binding(() => root.settings.thresholdIndex)
                    }
                    HoverHandler { id: thresholdHover }
                    ToolTip.visible: thresholdHover.hovered
                    ToolTip.delay: 800
                    ToolTip.text: qsTr("Also warns when more than 5 GB disappears within 10 minutes. At most one alert of each kind every 6 hours.")
                }
            }
            SettingsDivider {}
            OpenAtLoginRow { Layout.fillWidth: true }
        }

        CleanerSettingsSection {
            Layout.fillWidth: true
            settings: root.settings
        }

        SettingsSection {
            Layout.fillWidth: true
            title: qsTr("Scan history")

            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                KorvelText {
                    Layout.fillWidth: true
                    text: qsTr("Folder sizes from past scans, for What Grew")
                    wrapMode: Text.Wrap
                    HoverHandler { id: historyHover }
                    ToolTip.visible: historyHover.hovered
                    ToolTip.delay: 800
                    ToolTip.text: root.settings.historyHelp
                }
                SoftCapsuleButton {
                    objectName: "clearScanHistory"
                    prominence: "secondary"
                    size: "small"
                    text: qsTr("Clear History…")
                    enabled: !root.settings.clearingHistory
                    onClicked: root.confirmClear = true
                }
            }
            Text {
                objectName: "clearScanHistoryFault"
                visible: text !== ""
                Layout.fillWidth: true
                text: root.settings.clearHistoryFault
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: KorvelType.font("footnote")
                color: CollectorStyle.systemOrange(Korvel.dark)
            }
        }
    }

    ConfirmationPopup {
        objectName: "clearScanHistoryConfirmation"
        shown: root.confirmClear
        title: qsTr("Clear scan history?")
        message: qsTr("What Grew will compare from the next scan on.")
        confirmText: qsTr("Clear History")
        onConfirmed: root.settings.clearScanHistory()
        onClosed: root.confirmClear = false
    }
}
