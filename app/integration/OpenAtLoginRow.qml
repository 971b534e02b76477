import QtQuick
import QtQuick.Layouts
import KorvelUI
import Dustmere

// The General settings' row that starts Dustmere at login, with the last
// failure to switch it under it in red. The status is read again each time
// the row comes on screen: the entry may have been changed by hand.
ColumnLayout {
    id: row

    property var item: DustmereLoginItem

    spacing: 4
    Component.onCompleted: row.item.refreshStatus()
    onVisibleChanged: if (visible) row.item.refreshStatus()

    AppSwitch {
        objectName: "openAtLoginSwitch"
        text: qsTr("Open at login in the background")
        toolTip: qsTr("Starts Dustmere without a window when you log in, so low-space alerts work even if you haven't opened it.")
        checked: row.item.enabled
        onToggled: {
            row.item.setEnabled(checked)
            // The switch shows what the entry is now, even when switching failed.
            checked = Qt.binding(() => row.item.enabled)
        }
    }
    KorvelText {
        objectName: "openAtLoginError"
        Layout.fillWidth: true
        visible: row.item.error !== ""
        text: row.item.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: KorvelType.font("footnote")
        color: AppColors.red
    }
}
