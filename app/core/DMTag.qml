import QtQuick
import KorvelUI
import Dustmere

// A small coloured capsule label: an optional symbol and a word, in `color`
// on a wash of the same colour. On a light page the words take a deeper shade
// of the colour where the colour itself would be too pale to read.
Item {
    id: root

    property string text
    property string symbol
    property color color: AppColors.grey

    readonly property font captionFont: KorvelType.font("caption")
    readonly property real captionPixels: captionFont.pointSize * 96 / 72
    readonly property color foreground: AppColors.tagForegroundOf(root.color, Korvel.colors.background)

    implicitWidth: row.implicitWidth + 12
    implicitHeight: row.implicitHeight + 4

    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    Rectangle {
        objectName: "capsule"
        anchors.fill: parent
        radius: height / 2
        color: AppColors.tagWashOf(root.color)
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 3

        KorvelIcon {
            objectName: "symbol"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.symbol !== ""
            symbol: root.symbol
            pointSize: root.captionPixels * 0.85 // the small symbol scale
            color: root.foreground
        }
        Text {
            objectName: "label"
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            font.family: root.captionFont.family
            font.pointSize: root.captionFont.pointSize
            font.letterSpacing: root.captionFont.letterSpacing
            font.weight: Font.DemiBold
            color: root.foreground
            Accessible.ignored: true
        }
    }
}
