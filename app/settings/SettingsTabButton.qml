import QtQuick
import QtQuick.Controls
import KorvelUI
import Dustmere

// A tab of the settings window: its symbol over its title, on a quiet
// rounded field while it is the tab shown.
AbstractButton {
    id: control

    property string title
    property string symbol
    property bool selected: false

    implicitWidth: Math.max(72, label.implicitWidth + 16)
    implicitHeight: 52
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.PageTab
    Accessible.name: title
    Accessible.checked: selected

    background: Rectangle {
        radius: 7
        color: control.selected || control.down || pointer.hovered
               ? KorvelFlat.quietFill(Korvel.dark, !control.selected && pointer.hovered) : "transparent"
        border.width: control.visualFocus ? 1 : 0
        border.color: Korvel.tint
    }
    contentItem: Column {
        spacing: 2
        topPadding: 6

        KorvelIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: control.symbol
            pointSize: 17
            color: control.selected ? Korvel.accent.dark : Korvel.colors.textSecondary
        }
        Text {
            id: label
            anchors.horizontalCenter: parent.horizontalCenter
            text: control.title
            font: KorvelType.font("caption")
            color: control.selected ? Korvel.accent.dark : Korvel.colors.text
        }
    }
    HoverHandler { id: pointer }
}
