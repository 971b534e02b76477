import QtQuick
import QtQuick.Controls
import KorvelUI
import Dustmere

// The "Starred" section of the sidebar: the folders the user pinned, each
// scanned with a double-click. Shows nothing while none is starred.
Column {
    id: root

    required property SidebarModel sidebar
    readonly property var starred: ScanTargetsModel.starred

    visible: starred.length > 0
    spacing: 4

    KorvelSectionHeader {
        width: parent.width
        title: qsTr("Starred")
    }

    Repeater {
        model: root.starred
        delegate: StarredRow {
            id: row
            required property var modelData
            objectName: "starredRow"
            width: root.width
            item: modelData
            sidebar: root.sidebar
            isScanned: root.sidebar.scanRootPath !== "" && root.sidebar.isScannedStarred(modelData.path)

            Accessible.onPressAction: root.sidebar.scanStarred(modelData.url, modelData.name, modelData.exists)

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                hoverEnabled: true
                ToolTip.visible: containsMouse
                ToolTip.delay: 800
                ToolTip.text: row.modelData.exists ? row.modelData.path + "\n" + qsTr("Double-click to scan")
                                                   : qsTr("%1 (not found)").arg(row.modelData.path)
                onDoubleClicked: (mouse) => {
                    if (mouse.button === Qt.LeftButton)
                        root.sidebar.scanStarred(row.modelData.url, row.modelData.name, row.modelData.exists)
                }
                onClicked: (mouse) => { if (mouse.button === Qt.RightButton) menu.popup() }
            }

            AppMenu {
                id: menu
                AppMenuItem {
                    text: qsTr("Scan “%1”").arg(row.modelData.name)
                    enabled: row.modelData.exists
                    onTriggered: root.sidebar.scanStarred(row.modelData.url, row.modelData.name, true)
                }
                AppMenuItem {
                    text: qsTr("Reveal in Files")
                    enabled: row.modelData.exists
                    onTriggered: root.sidebar.reveal(row.modelData.url)
                }
                AppMenuSeparator {}
                AppMenuItem {
                    text: qsTr("Unstar")
                    onTriggered: ScanTargetsModel.unstar(row.modelData.url)
                }
            }
        }
    }
}
