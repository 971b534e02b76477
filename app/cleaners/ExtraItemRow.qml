import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// One item of an extra row: its check box, name, why it is listed (the
// installed application, the reason it stays, or its date), its level on
// the installers row, and its size. The context menu reveals it, previews
// it and, where the row allows, collects it or never suggests it again.
Item {
    id: root

    required property QuickCleanExtrasModel extras
    required property var item // a map of the row's items

    implicitWidth: line.implicitWidth
    implicitHeight: line.implicitHeight
    Accessible.role: Accessible.ListItem
    Accessible.name: root.item.name + ", " + root.item.sizeText

    RowLayout {
        id: line
        anchors.fill: parent
        spacing: 6

        CleanupCheckBox {
            objectName: "itemCheck"
            visible: root.item.checkable
            boxSize: 13
            ticked: root.item.checked
            enabled: root.item.checkEnabled
            Accessible.name: qsTr("Select %1").arg(root.item.name)
            onToggled: on => root.extras.setSelected(root.item.url, on)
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
        KorvelIcon {
            visible: root.item.detailKind === "installed"
            symbol: "app"
            pointSize: 11
            color: Korvel.colors.textSecondary
        }
        KorvelText {
            objectName: "itemDetail"
            Layout.preferredWidth: implicitWidth
            Layout.minimumWidth: Math.min(implicitWidth, 80)
            visible: root.item.detailKind === "installed" || root.item.detailKind === "date"
            textStyle: "footnote"
            text: root.item.detailText
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Korvel.colors.textSecondary
        }
        CleanupBadge {
            objectName: "itemBlocked"
            visible: root.item.detailKind === "blocked"
            text: root.item.detailText
        }
        DMTag {
            objectName: "itemLevel"
            visible: root.item.showsLevel
            text: root.item.levelText
            symbol: root.item.levelSymbol
            color: root.item.levelColor
        }
        Item { Layout.fillWidth: true; Layout.minimumWidth: 6 }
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
        visible: pointer.hovered && !menu.visible
        text: root.item.help !== "" ? root.item.help : root.item.pathText
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: menu.popup()
    }
    Menu {
        id: menu
        objectName: "itemMenu"
        MenuItem { text: qsTr("Reveal in Files"); onTriggered: root.extras.reveal(root.item.url) }
        MenuItem { text: qsTr("Quick Look"); onTriggered: root.extras.quickLook(root.item.url) }
        MenuItem {
            text: qsTr("Add to Collector")
            visible: root.item.canCollect
            height: visible ? implicitHeight : 0
            onTriggered: root.extras.collect(root.item.url, root.item.size)
        }
        MenuSeparator { visible: root.item.canIgnore; height: visible ? implicitHeight : 0 }
        MenuItem {
            text: qsTr("Don't Suggest Again")
            visible: root.item.canIgnore
            height: visible ? implicitHeight : 0
            onTriggered: root.extras.dontSuggestAgain(root.item.url)
        }
    }
}
