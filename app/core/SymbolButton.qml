import QtQuick
import KorvelUI
import Dustmere

// A quiet button with a symbol before its label, and a chevron after it when
// it opens a menu. A destructive one writes its label and symbol in red.
KorvelButton {
    id: root

    property string symbol
    property bool opensMenu: false
    property bool destructive: false
    // The widest the label may be; it is cut at its end beyond it.
    property real maximumLabelWidth: 100000
    readonly property color foreground: destructive
        ? AppColors.legibleOnOf(AppColors.red, Korvel.colors.background)
        : Korvel.colors.text

    kind: "quiet"
    leftPadding: 10
    rightPadding: opensMenu ? 8 : 12
    topPadding: 5
    bottomPadding: 5
    contentItem: Row {
        spacing: 5
        KorvelIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.symbol !== ""
            symbol: root.symbol
            color: root.foreground
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, root.maximumLabelWidth)
            text: root.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: KorvelType.systemFont(13, 500)
            color: root.foreground
        }
        KorvelIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.opensMenu
            symbol: "chevron.down"
            pointSize: 10
            color: Korvel.colors.textSecondary
        }
    }
}
