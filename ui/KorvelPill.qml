import QtQuick
import KorvelUI

// A small label capsule, in the accent's deep tone when `tinted`.
Rectangle {
    id: root

    property string text
    property string systemImage
    property bool tinted: false
    readonly property color foreground: tinted ? Korvel.accent.dark : Korvel.colors.textSecondary

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 6
    radius: height / 2
    color: KorvelFlat.pillFill(tinted, Korvel.accent.dark, Korvel.colors.text)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4

        KorvelIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.systemImage !== ""
            symbol: root.systemImage
            pointSize: 10
            font.weight: Font.Bold
            color: root.foreground
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            font: KorvelType.systemFont(11, 600)
            color: root.foreground
        }
    }
}
