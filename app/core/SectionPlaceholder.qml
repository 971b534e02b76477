import QtQuick
import KorvelUI
import Dustmere

// A section whose screen is still to come: its symbol, its title and what it is for.
Item {
    id: root

    property int section
    property string title
    property string symbol
    property string summary

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 10

        KorvelIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: root.symbol
            pointSize: 34
            color: Korvel.colors.textSecondary
        }
        KorvelText {
            objectName: "title"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.title
            textStyle: "title2"
        }
        KorvelText {
            objectName: "summary"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.summary
            textStyle: "callout"
            wrapMode: Text.WordWrap
            color: Korvel.colors.textSecondary
        }
    }
}
