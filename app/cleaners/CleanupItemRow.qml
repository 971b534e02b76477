import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// One item a Quick Clean rule found: its name, its date where the rule
// filters by age, a badge when it is held back, and its size. The context
// menu reveals it, previews it, collects it or never suggests it again.
// Everything it does goes to `quick`.
Item {
    id: root

    required property QuickCleanModel quick
    required property var item // a map of the rule row's items

    implicitWidth: line.implicitWidth
    implicitHeight: line.implicitHeight
    Accessible.role: Accessible.ListItem
    Accessible.name: root.item.name + ", " + root.item.sizeText

    RowLayout {
        id: line
        anchors.fill: parent
        spacing: 6

        KorvelIcon {
            symbol: root.item.isFolder ? "folder" : "doc"
            pointSize: 11
            color: Korvel.colors.textSecondary
        }
        KorvelText {
            objectName: "itemName"
            // Its whole width while there is room; cut in the middle when not.
            Layout.preferredWidth: implicitWidth
            Layout.minimumWidth: Math.min(implicitWidth, 80)
            textStyle: "footnote"
            text: root.item.name
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            maximumLineCount: 1
        }
        KorvelText {
            objectName: "itemDate"
            visible: root.item.dateText !== ""
            textStyle: "footnote"
            text: root.item.dateText
            color: Korvel.colors.textSecondary
        }
        CleanupBadge {
            objectName: "itemBadge"
            visible: root.item.badgeText !== ""
            text: root.item.badgeText
            help: root.item.badgeHelp
        }
        Item { Layout.fillWidth: true }
        KorvelText {
            objectName: "itemSize"
            textStyle: "footnote"
            tabularDigits: true
            text: root.item.sizeText
            color: Korvel.colors.textSecondary
        }
    }

    HoverHandler { id: pointer }
    PlainToolTip {
        visible: pointer.hovered && !menu.visible && !root.item.badgeText
        text: root.item.pathText
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: menu.popup()
    }
    Menu {
        id: menu
        objectName: "itemMenu"
        MenuItem { objectName: "revealItem"; text: qsTr("Reveal in Files"); onTriggered: root.quick.reveal(root.item.url) }
        MenuItem { objectName: "quickLookItem"; text: qsTr("Quick Look"); onTriggered: root.quick.quickLook(root.item.url) }
        MenuItem {
            objectName: "collectItem"
            text: qsTr("Add to Collector")
            onTriggered: root.quick.collect(root.item.url, root.item.size)
        }
        MenuSeparator {}
        MenuItem {
            objectName: "ignoreItem"
            text: qsTr("Don't Suggest Again")
            onTriggered: root.quick.dontSuggestAgain(root.item.url)
        }
    }
}
