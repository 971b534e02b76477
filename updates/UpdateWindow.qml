import QtQuick
import QtQuick.Window
import KorvelUI
import KorvelUpdates

// The update window: shown while an update check or download the user sees
// is under way, brought forward when the updater asks. Closing it is the
// same as Later or Stop.
Window {
    id: window

    required property UpdateUserDriver driver
    property url picture

    objectName: "korvel-update"
    title: qsTr("Software Update")
    width: content.implicitWidth
    height: content.implicitHeight
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    flags: Qt.Dialog

    onClosing: driver.dismiss()

    Connections {
        target: window.driver
        function onShownChanged() {
            if (!window.driver.shown)
                window.hide()
        }
        function onPresentRequested() {
            window.show()
            window.raise()
            window.requestActivate()
        }
    }

    KorvelThemed {
        anchors.fill: parent

        Rectangle { anchors.fill: parent; color: Korvel.colors.background }
        UpdateWindowContent {
            id: content
            anchors.fill: parent
            driver: window.driver
            picture: window.picture
        }
    }
}
