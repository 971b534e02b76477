import QtQuick
import QtQuick.Controls
import KorvelUI
import Dustmere

// The left column of the main window: the mounted volumes, the starred
// folders, Smart Scan and the ten sections in three groups, with the
// Collector pinned below. Selecting a section row shows that section.
Item {
    id: root

    property AppModel model: AppModel

    readonly property SidebarModel sidebar: SidebarModel {
        objectName: "sidebarModel"
        appModel: root.model
        quickClean: QuickCleanModel
        developerJunk: DeveloperJunkModel
    }

    Component.onCompleted: {
        SidebarVolumes.startObserving()
        ScanTargetsModel.reload()
    }
    Connections {
        target: root.model ? root.model.history : null
        function onLoadingChanged() {
            if (!root.model.history.loading)
                ScanTargetsModel.reload()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Korvel.colors.surface
    }

    Flickable {
        id: list
        objectName: "sidebarList"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: tray.top
        anchors.bottomMargin: 4
        clip: true
        contentHeight: content.implicitHeight + 20
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            id: content
            x: 12
            y: 12
            width: list.width - 24
            spacing: 6

            KorvelSectionHeader {
                width: parent.width
                title: qsTr("Volumes")
            }
            Repeater {
                model: SidebarVolumes.volumes
                delegate: SidebarVolumeRow {
                    objectName: "volumeRow"
                    width: content.width
                    sidebar: root.sidebar
                }
            }

            Item { width: 1; height: 4 }
            StarredSidebarSection {
                width: parent.width
                sidebar: root.sidebar
            }

            Item { width: 1; height: 4 }
            SmartScanButton {
                objectName: "smartScan"
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width - 12
                model: root.model
            }

            // A row per section; a change of what one shows updates that row.
            Repeater {
                model: root.sidebar.rows
                delegate: Column {
                    id: sectionRow
                    required property var model
                    readonly property var modelData: model
                    width: content.width
                    spacing: 4

                    Item {
                        visible: sectionRow.modelData.startsGroup
                        width: parent.width
                        height: 26
                        KorvelSectionHeader {
                            anchors.bottom: parent.bottom
                            anchors.bottomMargin: 2
                            width: parent.width
                            title: sectionRow.modelData.group
                        }
                    }
                    SidebarSectionRow {
                        objectName: "section-" + sectionRow.modelData.section
                        width: parent.width
                        row: sectionRow.modelData
                        selected: root.model !== null && root.model.section === sectionRow.modelData.section
                        onActivated: root.sidebar.select(sectionRow.modelData.section)
                    }
                }
            }
        }
    }

    CollectorView {
        id: tray
        objectName: "collectorTray"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 10
        app: root.model
        smart: SmartScanModel
    }
}
