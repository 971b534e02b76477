import QtQuick
import QtQuick.Window
import KorvelUI
import Dustmere

// Preferences: for now the cleanup history. One window, hidden when closed.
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
        CleanupHistorySettingsView {
            anchors.fill: parent
            anchors.margins: 16
            history: AppModel.cleanupLog
        }
    }
}
