import QtQuick
import QtQuick.Controls
import KorvelUI
import Dustmere

// A section of the window in the sidebar: its symbol and title, and at the
// right the size it stands for when it has one.
Item {
    id: root

    property var row
    property bool selected: false
    signal activated()

    implicitHeight: 28

    Accessible.role: Accessible.ListItem
    Accessible.name: row.title
    Accessible.selected: selected
    Accessible.onPressAction: activated()

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: root.selected ? Qt.rgba(Korvel.tint.r, Korvel.tint.g, Korvel.tint.b, Korvel.dark ? 0.35 : 0.3)
             : hover.hovered ? Qt.rgba(Korvel.colors.text.r, Korvel.colors.text.g, Korvel.colors.text.b, 0.06)
             : "transparent"
    }
    HoverHandler { id: hover }
    TapHandler { onTapped: root.activated() }

    Row {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        KorvelIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            symbol: root.row.symbol
            color: root.selected ? Korvel.colors.text : Korvel.colors.textSecondary
            Accessible.ignored: true
        }
        KorvelText {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - x - (size.visible ? size.width + 4 : 0)
            text: root.row.title
            textStyle: "body"
            elide: Text.ElideRight
            maximumLineCount: 1
            ToolTip.visible: hover.hovered && truncated
            ToolTip.text: root.row.title
        }
        KorvelText {
            id: size
            objectName: "size"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.row.hasSize
            text: root.row.sizeText
            textStyle: "sectionLabel"
            tabularDigits: true
            color: Korvel.colors.textSecondary
        }
    }
}
