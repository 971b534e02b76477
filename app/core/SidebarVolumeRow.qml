import QtQuick
import QtQuick.Controls
import KorvelUI
import Dustmere

// A mounted volume in the sidebar: its name, free space and how full it is.
// A double-click scans it; it is never selected.
Item {
    id: root

    required property int index
    required property url url
    required property string name
    required property real total
    required property real available
    required property bool isInternal
    required property bool isRemovable
    required property SidebarModel sidebar
    readonly property bool isScanned: sidebar.scanRootPath !== "" && sidebar.isScannedVolume(url)
    readonly property bool isLow: sidebar.isLowOnSpace(total, available)

    implicitHeight: column.implicitHeight + 4

    Accessible.role: Accessible.ListItem
    Accessible.name: sidebar.volumeLabel(name, available, total)

    Column {
        id: column
        y: 2
        width: parent.width
        spacing: 4

        Row {
            width: parent.width
            spacing: 6

            KorvelIcon {
                objectName: "volumeSymbol"
                anchors.verticalCenter: parent.verticalCenter
                symbol: root.isRemovable ? "externaldrive.badge.minus"
                                         : root.isInternal ? "internaldrive" : "externaldrive"
                color: root.isScanned ? AppColors.accent.dark : Korvel.colors.textSecondary
                Accessible.ignored: true
            }
            KorvelText {
                id: nameText
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x - freeText.width - 6
                text: root.name
                textStyle: "callout"
                weight: Font.DemiBold
                elide: Text.ElideMiddle
                maximumLineCount: 1
            }
            KorvelText {
                id: freeText
                objectName: "freeText"
                anchors.verticalCenter: parent.verticalCenter
                text: DisplayTexts.byteSize(root.available)
                textStyle: "sectionLabel"
                tabularDigits: true
                color: root.isLow ? AppColors.red : Korvel.colors.textSecondary
            }
        }
        CapacityBar {
            width: parent.width
            height: 4
            total: root.total
            available: root.available
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true
        ToolTip.visible: containsMouse
        ToolTip.delay: 800
        ToolTip.text: qsTr("Double-click to scan")
        onDoubleClicked: (mouse) => { if (mouse.button === Qt.LeftButton) SidebarVolumes.scanVolume(root.index) }
        onClicked: (mouse) => { if (mouse.button === Qt.RightButton) menu.popup() }
    }

    AppMenu {
        id: menu
        AppMenuItem {
            text: qsTr("Scan “%1”").arg(root.name)
            onTriggered: SidebarVolumes.scanVolume(root.index)
        }
        AppMenuItem {
            text: qsTr("Show in Files")
            onTriggered: root.sidebar.open(root.url)
        }
    }
}
