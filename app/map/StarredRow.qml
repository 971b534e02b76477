import QtQuick
import KorvelUI
import Dustmere

// One starred folder in the sidebar: its star (green while it is the folder
// scanned), its name and its last size, or "Not found".
Item {
    id: root

    property starredTarget item
    property bool isScanned: false
    property SidebarModel sidebar

    implicitHeight: row.implicitHeight + 4
    opacity: item.exists ? 1 : 0.55

    Accessible.role: Accessible.ListItem
    Accessible.name: item.exists ? qsTr("%1, starred").arg(item.name) : qsTr("%1, not found, starred").arg(item.name)

    Row {
        id: row
        y: 2
        width: parent.width
        spacing: 6

        KorvelIcon {
            objectName: "star"
            anchors.verticalCenter: parent.verticalCenter
            symbol: "star.fill"
            pointSize: 11
            color: root.isScanned ? AppColors.accent.dark : AppColors.amber
            Accessible.ignored: true
        }
        KorvelText {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - x - trailing.width - 6
            text: root.item.name
            textStyle: "callout"
            weight: Font.DemiBold
            elide: Text.ElideMiddle
            maximumLineCount: 1
        }
        KorvelText {
            id: trailing
            objectName: "trailing"
            anchors.verticalCenter: parent.verticalCenter
            text: !root.item.exists ? qsTr("Not found")
                                    : root.item.hasLastSize ? DisplayTexts.byteSize(root.item.lastSize) : ""
            textStyle: root.item.exists ? "sectionLabel" : "caption"
            tabularDigits: true
            color: Korvel.colors.textSecondary
        }
    }
}
