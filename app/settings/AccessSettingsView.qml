import QtQuick
import QtQuick.Layouts
import KorvelUI
import Dustmere

// The Access tab: whether Dustmere's notifications can be shown and whether
// it opens at login, checked when the pane comes on screen and at every
// return to Dustmere while it stays there.
Item {
    id: root

    readonly property alias access: model

    implicitWidth: 520
    implicitHeight: Math.max(320, form.implicitHeight + 2 * form.anchors.margins)

    AccessCenterModel { id: model }

    readonly property bool appears: visible && Window.window !== null && Window.window.visible
    onAppearsChanged: appears ? model.start() : model.stop()
    Component.onCompleted: if (appears) model.start()

    ColumnLayout {
        id: form
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 20
        spacing: 6

        SettingsSection {
            Layout.fillWidth: true
            footer: qsTr("Checked on this computer. Nothing leaves your computer.")

            AccessRow {
                objectName: "notificationsRow"
                Layout.fillWidth: true
                title: qsTr("Notifications")
                systemImage: "bell.badge"
                affects: qsTr("Low-space alerts and their Run Smart Scan button.")
                state: model.notifications
                statusTitle: model.statusTitle(state)
                statusSymbol: model.statusSymbol(state)
                onRecheck: model.refresh()
            }
            SettingsDivider {}
            AccessRow {
                objectName: "openAtLoginRow"
                Layout.fillWidth: true
                title: qsTr("Open at Login")
                systemImage: "power"
                affects: qsTr("Low-space alerts and the free space in the system tray before you open Dustmere.")
                state: model.openAtLogin
                statusTitle: model.statusTitle(state)
                statusSymbol: model.statusSymbol(state)
                primaryTitle: model.openAtLogin === AccessCenterModel.NotAsked ? qsTr("Turn On") : ""
                note: model.openAtLoginError
                onRecheck: model.refresh()
                onPrimary: model.turnOnOpenAtLogin()
            }
        }
        Text {
            objectName: "linuxNote"
            Layout.fillWidth: true
            Layout.leftMargin: 4
            text: qsTr("There are no disk or folder permissions to grant: Dustmere reads what your account can read.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: KorvelType.font("footnote")
            color: Korvel.colors.textSecondary
        }
    }
}
