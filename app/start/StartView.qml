import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// The Disk Map section before a scan: this machine's volumes with how full
// they are, the way back to the last map, the recent folders, Smart Scan and
// a drop zone. It only arranges and binds; StartScreenModel decides.
Item {
    id: root

    property AppModel model
    property SidebarVolumes volumes: SidebarVolumes
    property ScanTargetsModel targets: ScanTargetsModel
    // Smart Scan's one-button control, placed in its card when given.
    property Component smartScanButton: null
    readonly property alias screen: startScreen

    StartScreenModel {
        id: startScreen
        model: root.model
        volumes: root.volumes
    }
    Component.onCompleted: startScreen.appeared()
    onVisibleChanged: {
        if (visible) {
            dropZone.isDropTargeted = false
            startScreen.appeared()
        }
    }

    Flickable {
        id: scroller
        objectName: "scroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 56
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }

        ColumnLayout {
            id: column
            readonly property real outerWidth: Math.min(820, scroller.width)
            x: (scroller.width - outerWidth) / 2 + 28
            y: 28
            width: outerWidth - 56
            spacing: 26

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    KorvelText {
                        objectName: "title"
                        textStyle: "display"
                        text: qsTr("Dustmere")
                    }
                    KorvelText {
                        Layout.fillWidth: true
                        textStyle: "body"
                        weight: Font.Medium
                        wrapMode: Text.WordWrap
                        text: qsTr("See what's taking up space, then sweep it away. Files go to the Trash.")
                        color: Korvel.colors.textSecondary
                    }
                }
                SoftIconButton {
                    objectName: "refresh"
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 8
                    symbol: "arrow.clockwise"
                    label: qsTr("Refresh volumes")
                    onClicked: startScreen.refreshVolumes()
                }
            }

            CurrentScanCard {
                objectName: "currentScan"
                Layout.fillWidth: true
                visible: startScreen.showsCurrentScan
                name: startScreen.currentScanName
                sizeText: startScreen.currentScanSizeText
                accessibleLabel: startScreen.currentScanAccessibleLabel
                onShow: startScreen.returnToMap()
            }

            KorvelText {
                objectName: "noVolumes"
                visible: startScreen.showsNoVolumes
                text: qsTr("No volumes found.")
                color: Korvel.colors.textSecondary
            }

            Grid {
                id: gauges
                objectName: "volumes"
                Layout.fillWidth: true
                visible: !startScreen.showsNoVolumes
                columns: StartStyle.columnCount(width, 190, 16)
                columnSpacing: 16
                rowSpacing: 16
                readonly property real cellWidth: StartStyle.columnWidth(width, columns, 16)

                Repeater {
                    model: root.volumes ? root.volumes.volumes : null
                    delegate: VolumeGauge {
                        required property int index
                        width: gauges.cellWidth
                        onScan: startScreen.scanVolume(index)
                    }
                }
            }

            RecentTargetsView {
                Layout.fillWidth: true
                model: root.model
                targets: root.targets
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 16

                ColumnLayout {
                    objectName: "smartScanCard"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    spacing: 8
                    KorvelText {
                        textStyle: "headline"
                        text: qsTr("One-button clean")
                    }
                    KorvelText {
                        Layout.fillWidth: true
                        textStyle: "subheadline"
                        weight: Font.Medium
                        wrapMode: Text.WordWrap
                        color: Korvel.colors.textSecondary
                        text: qsTr("Smart Scan measures caches, logs and build products that come back on their own, queues them in the Collector and tells you exactly what you'll free before anything moves.")
                    }
                    Loader {
                        Layout.fillWidth: true
                        Layout.maximumWidth: 220
                        Layout.alignment: Qt.AlignHCenter
                        active: root.smartScanButton !== null
                        sourceComponent: root.smartScanButton
                    }
                }
                DropZone {
                    id: dropZone
                    objectName: "dropZone"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    screen: startScreen
                }
            }
        }
    }
}
