import QtQuick
import QtQuick.Controls
import KorvelUI
import Dustmere

// One item of the list: its symbol in its category's colour, its name (with
// a lock when it could not be read completely), its size, and a share bar
// with the percentage of the folder on screen.
Item {
    id: root

    property string name
    property string sizeText
    property string percentText
    property real fraction
    property string symbol
    property color categoryColor
    property bool hadError

    implicitHeight: content.implicitHeight + 4
    implicitWidth: 200

    Row {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        KorvelIcon {
            width: 18
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.symbol
            pointSize: 12
            color: root.categoryColor
        }

        Column {
            width: content.width - 18 - content.spacing
            spacing: 3

            Row {
                width: parent.width
                spacing: 4
                KorvelText {
                    objectName: "name"
                    width: Math.min(implicitWidth, parent.width - lock.width - size.implicitWidth - 8)
                    text: root.name
                    textFormat: Text.PlainText
                    textStyle: "callout"
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }
                KorvelIcon {
                    id: lock
                    objectName: "lock"
                    visible: root.hadError
                    width: visible ? implicitWidth : 0
                    symbol: "lock.fill"
                    pointSize: 9
                    color: Korvel.colors.textSecondary
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.ignored: false
                    Accessible.name: qsTr("Couldn't read this folder; its size may be incomplete.")
                    HoverHandler { id: lockHover }
                    ToolTip.visible: lockHover.hovered
                    ToolTip.text: Accessible.name
                }
                Item {
                    width: Math.max(4, parent.width - x - size.implicitWidth)
                    height: 1
                }
                KorvelText {
                    id: size
                    text: root.sizeText
                    textStyle: "callout"
                    tabularDigits: true
                    color: Korvel.colors.textSecondary
                }
            }

            Row {
                width: parent.width
                spacing: 6
                Rectangle {
                    objectName: "shareBar"
                    width: parent.width - 40 - parent.spacing
                    height: 4
                    radius: 2
                    anchors.verticalCenter: parent.verticalCenter
                    color: Qt.rgba(Korvel.colors.textSecondary.r, Korvel.colors.textSecondary.g,
                                   Korvel.colors.textSecondary.b, 0.15)
                    Rectangle {
                        width: parent.width * Math.max(0, Math.min(1, root.fraction))
                        height: parent.height
                        radius: 2
                        color: root.categoryColor
                    }
                }
                KorvelText {
                    width: 40
                    horizontalAlignment: Text.AlignRight
                    text: root.percentText
                    textStyle: "footnote"
                    tabularDigits: true
                    color: Korvel.colors.textSecondary
                }
            }
        }
    }
}
