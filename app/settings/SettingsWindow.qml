import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import KorvelUI
import Dustmere

// Preferences: for now the tray's ring, opening at login and the cleanup
// history. One window, hidden when closed.
Window {
    id: window
    objectName: "dustmere-settings"
    title: qsTr("Dustmere Settings")
    width: 640
    height: 520
    minimumWidth: 520
    minimumHeight: 400

    KorvelThemed {
        anchors.fill: parent
        Korvel.accent: KorvelAccents.green

        Rectangle { anchors.fill: parent; color: Korvel.colors.background }
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12

            MenuBarFreeSpaceRow { Layout.fillWidth: true }
            OpenAtLoginRow { Layout.fillWidth: true }
            CleanupHistorySettingsView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                history: AppModel.cleanupLog
            }
        }
    }
}
