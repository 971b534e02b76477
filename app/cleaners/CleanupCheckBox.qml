import QtQuick
import QtQuick.Templates as T
import KorvelUI
import Dustmere

// A check box without a visible label. It shows `ticked` and reports a
// click as `toggled` with the value asked for; its owner writes the model.
T.AbstractButton {
    id: root

    property bool ticked
    property real boxSize: 16
    signal toggled(bool on)

    implicitWidth: boxSize
    implicitHeight: boxSize
    padding: 0
    focusPolicy: Qt.TabFocus
    opacity: enabled ? 1 : 0.35
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: ticked
    onClicked: root.toggled(!root.ticked)

    background: Rectangle {
        objectName: "box"
        radius: Math.round(root.boxSize / 4)
        color: root.ticked ? Korvel.accent.dark : Korvel.colors.elevated
        border.width: root.ticked ? 0 : (Korvel.increasedContrast ? 1.5 : 1)
        border.color: root.hovered && root.enabled ? Korvel.accent.dark : Korvel.colors.textTertiary
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: parent.radius + 3
            color: "transparent"
            border.width: 2
            border.color: Korvel.accent.dark
            visible: root.visualFocus
        }
    }
    contentItem: KorvelIcon {
        symbol: "checkmark"
        pointSize: root.boxSize * 0.62
        font.weight: Font.Bold
        color: "white"
        visible: root.ticked
    }
}
