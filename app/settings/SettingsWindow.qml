import QtQuick
import QtQuick.Window
import KorvelUI
import Dustmere

// The settings window: 520 wide whatever the tab, as high as the pane shown
// while the screen has room for it. One window, hidden when closed; it keeps
// the tab it was left on.
Window {
    id: window
    objectName: "dustmere-settings"
    title: qsTr("Dustmere Settings")
    width: view.implicitWidth
    height: Screen.desktopAvailableHeight > 0 ? Math.min(view.implicitHeight, Screen.desktopAvailableHeight - 40)
                                              : view.implicitHeight
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height

    // Brings the window forward on the tab named `name`.
    function showTab(name) {
        view.showTab(name)
        show()
        raise()
        requestActivate()
    }

    KorvelThemed {
        anchors.fill: parent
        Korvel.accent: KorvelAccents.green

        Rectangle { anchors.fill: parent; color: Korvel.colors.background }
        DustmereSettingsView {
            id: view
            objectName: "settingsView"
            anchors.fill: parent
        }
    }
}
