import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// One item of a logged cleanup: what became of it, where it was and why
// anything went wrong, with a way to find it.
Item {
    id: root

    required property var history
    required property var entry // a cleanupLogEntry

    implicitHeight: layout.implicitHeight + 4
    Accessible.role: Accessible.ListItem
    Accessible.name: entry.accessibleLabel

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: 2
        spacing: 8

        KorvelIcon {
            objectName: "status"
            Layout.preferredWidth: 16
            Layout.alignment: Qt.AlignTop
            symbol: root.entry.statusSymbol
            pointSize: 11
            color: CollectorStyle.tone(root.entry.tone, Korvel.dark, Korvel.colors.textSecondary)
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Text {
                objectName: "name"
                Layout.fillWidth: true
                text: root.entry.name
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                font: KorvelType.font("body")
                color: Korvel.colors.text
                ToolTip.visible: nameHover.hovered
                ToolTip.delay: 600
                ToolTip.text: root.entry.path
                HoverHandler { id: nameHover }
            }
            TextEdit {
                objectName: "detail"
                Layout.fillWidth: true
                text: root.entry.detail
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font: KorvelType.font("footnote")
                color: root.entry.failed ? CollectorStyle.systemRed(Korvel.dark) : Korvel.colors.textSecondary
            }
        }
        Item { Layout.minimumWidth: 8 }
        Text {
            objectName: "size"
            visible: root.entry.sizeText !== ""
            Layout.alignment: Qt.AlignTop
            text: root.entry.sizeText
            font: KorvelType.font("footnote")
            color: Korvel.colors.textSecondary
        }
        AbstractButton {
            objectName: "reveal"
            Layout.alignment: Qt.AlignTop
            implicitWidth: 18
            implicitHeight: 18
            Accessible.name: root.entry.revealLabel
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: qsTr("Reveal in Files")
            contentItem: KorvelIcon {
                symbol: "magnifyingglass"
                pointSize: 10
                color: Korvel.colors.textSecondary
            }
            onClicked: root.history.revealEntry(root.entry)
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: entryMenu.popup()
    }
    Menu {
        id: entryMenu
        MenuItem { text: qsTr("Reveal in Files"); onTriggered: root.history.revealEntry(root.entry) }
        MenuItem { text: qsTr("Copy Path"); onTriggered: root.history.copyEntryPath(root.entry) }
    }
}
