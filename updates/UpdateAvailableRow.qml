import QtQuick
import QtQuick.Layouts
import KorvelUI
import KorvelUpdates

// A row that announces an update waiting after a scheduled check, with
// "Update…", which runs `opened` and then the updater's check. Shows
// nothing while no update waits.
RowLayout {
    id: root

    property KorvelUpdater updater: SharedUpdater.updater
    signal opened()

    visible: updater.hasPendingUpdate
    spacing: 8
    Accessible.role: Accessible.Grouping
    Accessible.name: label.text

    KorvelIcon {
        Layout.alignment: Qt.AlignVCenter
        symbol: "arrow.down.circle.fill"
        pointSize: 14
        color: Korvel.tint
        Accessible.ignored: true
    }
    Text {
        id: label
        objectName: "pendingVersion"
        Layout.alignment: Qt.AlignVCenter
        Layout.fillWidth: true
        Layout.minimumWidth: 8
        text: qsTr("Version %1 is available").arg(root.updater.pendingUpdateVersion)
        textFormat: Text.PlainText
        font: KorvelType.systemFont(12, 400)
        color: Korvel.colors.text
        maximumLineCount: 1
        elide: Text.ElideMiddle
    }
    SoftCapsuleButton {
        objectName: "update"
        Layout.alignment: Qt.AlignVCenter
        prominence: "secondary"
        size: "small"
        text: qsTr("Update…")
        onClicked: {
            root.opened()
            root.updater.checkForUpdates()
        }
    }
}
