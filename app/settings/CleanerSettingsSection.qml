import QtQuick
import QtQuick.Layouts
import KorvelUI
import Dustmere

// The General tab's Smart Scan section: whether it takes unused installers.
SettingsSection {
    id: root

    property var settings: GeneralSettingsModel

    title: qsTr("Smart Scan")

    AppSwitch {
        objectName: "installersSwitch"
        Layout.fillWidth: true
        text: qsTr("Include unused installers")
        toolTip: root.settings.installersHelp
        checked: root.settings.includeUnusedInstallers
        onToggled: {
            root.settings.setIncludeUnusedInstallers(checked)
            checked = Qt.binding(() => root.settings.includeUnusedInstallers)
        }
    }
}
