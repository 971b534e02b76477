import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// One changed folder of a What Grew column: its name and where it lies, a
// bar of its change against the largest on screen, the change and the sizes
// then and now, a reveal button and a context menu. Every value comes from
// the row of the column's model; every action goes to `changes`.
Item {
    id: root

    required property ChangesModel changes
    required property color tint
    // The row's roles.
    required property string name
    required property string location
    required property string symbol
    required property string deltaText
    required property string sizesText
    required property real fraction
    required property url url
    required property string pathText
    required property bool canReveal
    required property bool showsInDiskMap
    required property bool canCollect

    readonly property color legibleTint: AppColors.legibleOnOf(tint, Korvel.colors.surface)

    implicitHeight: row.implicitHeight + 6
    Accessible.role: Accessible.ListItem
    Accessible.name: name + ", " + deltaText

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 6
        anchors.topMargin: 3
        anchors.bottomMargin: 3
        spacing: 10

        KorvelIcon {
            objectName: "symbol"
            Layout.preferredWidth: 20
            symbol: root.symbol
            pointSize: 13
            color: Korvel.accent.dark
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3

            KorvelText {
                objectName: "name"
                Layout.fillWidth: true
                text: root.name
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
            }
            KorvelText {
                objectName: "location"
                Layout.fillWidth: true
                textStyle: "footnote"
                text: root.location
                textFormat: Text.PlainText
                elide: Text.ElideLeft
                maximumLineCount: 1
                color: Korvel.colors.textSecondary
            }
            Item {
                objectName: "bar"
                Layout.fillWidth: true
                implicitHeight: 4

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: AppColors.capacityTrackOf(Korvel.colors.textSecondary)
                }
                Rectangle {
                    objectName: "barFill"
                    width: Math.max(parent.width * root.fraction, height)
                    height: parent.height
                    radius: height / 2
                    color: root.tint
                    opacity: 0.75
                }
            }
        }
        Item { Layout.minimumWidth: 8 }
        ColumnLayout {
            // One width for every row, so that the bars line up.
            Layout.minimumWidth: 150
            spacing: 2

            KorvelText {
                objectName: "delta"
                Layout.alignment: Qt.AlignRight
                textStyle: "callout"
                weight: Font.DemiBold
                tabularDigits: true
                text: root.deltaText
                color: root.legibleTint
            }
            KorvelText {
                objectName: "sizes"
                Layout.alignment: Qt.AlignRight
                textStyle: "footnote"
                tabularDigits: true
                text: root.sizesText
                color: Korvel.colors.textSecondary
            }
        }
        SoftIconButton {
            objectName: "reveal"
            symbol: "magnifyingglass"
            diameter: 24
            label: qsTr("Reveal in Files")
            enabled: root.canReveal
            Accessible.name: qsTr("Reveal %1 in Files").arg(root.name)
            onClicked: root.changes.reveal(root.url)
        }
    }

    HoverHandler { id: pointer }
    // The folder's path, from the disk: plain text, never markup.
    ToolTip {
        id: pathTip
        objectName: "pathTip"
        visible: pointer.hovered && !menu.visible
        delay: 800
        text: root.pathText
        contentItem: Text {
            text: pathTip.text
            textFormat: Text.PlainText
            font: pathTip.font
            wrapMode: Text.Wrap
            color: pathTip.palette.toolTipText
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: menu.popup()
    }

    Menu {
        id: menu
        objectName: "menu"

        MenuItem {
            objectName: "revealItem"
            text: qsTr("Reveal in Files")
            enabled: root.canReveal
            onTriggered: root.changes.reveal(root.url)
        }
        MenuItem {
            objectName: "showInDiskMapItem"
            text: qsTr("Show in Disk Map")
            visible: root.showsInDiskMap
            height: visible ? implicitHeight : 0
            onTriggered: root.changes.showInDiskMap(root.url)
        }
        MenuSeparator {}
        MenuItem {
            objectName: "collectItem"
            text: qsTr("Add to Collector")
            enabled: root.canCollect
            onTriggered: root.changes.addToCollector(root.url)
        }
        MenuSeparator {}
        MenuItem {
            objectName: "copyPathItem"
            text: qsTr("Copy Path")
            onTriggered: root.changes.copyPath(root.url)
        }
    }
}
