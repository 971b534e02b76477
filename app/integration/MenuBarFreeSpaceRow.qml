import QtQuick
import QtQuick.Layouts
import KorvelUI
import Dustmere

// The switch of the free-space ring in the system tray, bound both ways to
// the application's setting. Without a tray it is off limits and says why.
ColumnLayout {
    id: row

    property var setting: MenuBarFreeSpace

    spacing: 4

    AppSwitch {
        objectName: "menuBarFreeSpaceSwitch"
        text: qsTr("Show free space in the system tray")
        toolTip: qsTr("A ring and the free space left on your startup disk. Click it for all volumes and to open Dustmere.")
        enabled: row.setting.trayAvailable
        checked: row.setting.shown && row.setting.trayAvailable
        onToggled: {
            row.setting.shown = checked
            checked = Qt.binding(() => row.setting.shown && row.setting.trayAvailable)
        }
    }
    KorvelText {
        objectName: "menuBarFreeSpaceUnavailable"
        Layout.fillWidth: true
        visible: !row.setting.trayAvailable
        text: row.setting.trayUnavailableText
        wrapMode: Text.Wrap
        font: KorvelType.font("footnote")
        color: Korvel.colors.textSecondary
    }
}
