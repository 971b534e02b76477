import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// One item of an opened Developer Junk section: its check box, name and
// status (its application is open, or when it was last used), its note, the
// command to copy, its size and a button that reveals it. Every value is a
// key of `item`; every action goes to `rows`.
Item {
    id: root

    required property JunkSectionRows rows
    required property var item // an item entry of a section row

    implicitHeight: line.implicitHeight + 6
    Accessible.role: Accessible.ListItem
    Accessible.name: root.item.name + ", " + root.item.sizeText

    RowLayout {
        id: line
        anchors.fill: parent
        anchors.leftMargin: 46
        anchors.rightMargin: 10
        anchors.topMargin: 3
        anchors.bottomMargin: 3
        spacing: 8

        Item {
            implicitWidth: 16
            implicitHeight: 16
            CleanupCheckBox {
                objectName: "itemCheck"
                anchors.centerIn: parent
                visible: root.item.checkable
                boxSize: 14
                ticked: root.item.checked
                enabled: root.item.checkEnabled
                Accessible.name: root.item.selectLabel
                onToggled: on => root.rows.setItemSelected(root.item.url, on)
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1

            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                OwnerLabel {
                    objectName: "itemOwner"
                    // Its own width when there is room, less (the name
                    // elided in the middle) when there is not: a layout holds
                    // an item that does not fill at its preferred width,
                    // however long. Whole pixels: the layout rounds, and a
                    // width a fraction short of the name elides it.
                    Layout.fillWidth: true
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                    Layout.minimumWidth: Math.min(Math.ceil(implicitWidth), 100)
                    name: root.item.name
                    path: root.item.path
                    ownerName: root.item.ownerName
                    ownerIcon: root.item.ownerIcon
                    typeIcon: root.item.typeIcon
                    iconSize: 14
                    font: CollectorStyle.font("callout", 500)
                }
                Rectangle {
                    objectName: "openPill"
                    visible: root.item.statusKind === "open"
                    implicitWidth: openText.implicitWidth + 12
                    implicitHeight: openText.implicitHeight + 2
                    radius: height / 2
                    color: Qt.rgba(Korvel.colors.textSecondary.r, Korvel.colors.textSecondary.g,
                                   Korvel.colors.textSecondary.b, 0.15)
                    KorvelText {
                        id: openText
                        anchors.centerIn: parent
                        textStyle: "caption"
                        text: root.item.status
                        color: Korvel.colors.textSecondary
                    }
                    HoverHandler { id: pillPointer }
                    PlainToolTip { visible: pillPointer.hovered; text: root.item.statusHelp }
                }
                KorvelText {
                    objectName: "itemDate"
                    visible: root.item.statusKind === "date"
                    textStyle: "caption"
                    text: root.item.status
                    color: Korvel.colors.textSecondary
                    HoverHandler { id: datePointer }
                    PlainToolTip { visible: datePointer.hovered && root.item.statusHelp !== ""; text: root.item.statusHelp }
                }
                Item { Layout.fillWidth: true }
            }
            RowLayout {
                objectName: "itemNote"
                Layout.fillWidth: true
                visible: root.item.note !== ""
                spacing: 4
                KorvelIcon {
                    visible: root.item.noteIsWarning
                    symbol: "exclamationmark.triangle.fill"
                    pointSize: 10
                    color: AppColors.amber
                    Accessible.name: qsTr("Warning")
                }
                KorvelText {
                    Layout.fillWidth: true
                    textStyle: "caption"
                    text: root.item.note
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    color: Korvel.colors.textSecondary
                    HoverHandler { id: notePointer }
                    PlainToolTip { visible: notePointer.hovered; text: root.item.note }
                }
            }
        }

        AbstractButton {
            objectName: "copyCommand"
            visible: root.item.command !== ""
            implicitWidth: commandRow.implicitWidth
            implicitHeight: commandRow.implicitHeight
            Layout.maximumWidth: 260
            Accessible.name: qsTr("Copy the command")
            onClicked: root.rows.copyCommand(root.item.command)
            contentItem: RowLayout {
                id: commandRow
                spacing: 4
                KorvelIcon {
                    symbol: "doc.on.clipboard"
                    pointSize: 10
                    color: Korvel.colors.textSecondary
                }
                KorvelText {
                    Layout.fillWidth: true
                    textStyle: "monoSmall"
                    text: root.item.command
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Korvel.colors.textSecondary
                }
            }
            HoverHandler { id: commandPointer }
            PlainToolTip { visible: commandPointer.hovered; text: qsTr("Copy the command") }
        }

        KorvelText {
            objectName: "itemSize"
            Layout.leftMargin: 6
            textStyle: "callout"
            weight: Font.DemiBold
            tabularDigits: true
            text: root.item.sizeText
            color: Korvel.colors.textSecondary
        }
        SoftIconButton {
            objectName: "itemReveal"
            symbol: "magnifyingglass"
            diameter: 22
            label: qsTr("Reveal in Files")
            Accessible.name: root.item.revealLabel
            onClicked: root.rows.reveal(root.item.url)
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: menu.popup()
    }
    Menu {
        id: menu
        objectName: "itemMenu"
        MenuItem { text: qsTr("Reveal in Files"); onTriggered: root.rows.reveal(root.item.url) }
        MenuItem { text: qsTr("Quick Look"); onTriggered: root.rows.quickLook(root.item.url) }
        MenuItem {
            text: qsTr("Add to Collector")
            visible: root.item.canCollect
            height: visible ? implicitHeight : 0
            onTriggered: root.rows.collect(root.item.url, root.item.size)
        }
        MenuItem {
            text: qsTr("Open Docker Pruning Guide")
            visible: root.item.showsPruningGuide
            height: visible ? implicitHeight : 0
            onTriggered: root.rows.openPruningGuide()
        }
        MenuSeparator {}
        MenuItem { text: qsTr("Don't Suggest Again"); onTriggered: root.rows.dontSuggestAgain(root.item.url) }
    }
}
