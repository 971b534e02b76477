import QtQuick
import QtQuick.Controls
import KorvelUI
import Dustmere

// The list beside the map: the items of the folder on screen, largest first
// (or the smaller items the map asked it to show). Single selection, owned
// by the screen: the list reports the row chosen (`selectRequested`) and
// the screen writes `selection`. Double-click or Return enters a folder or
// opens Quick Look; Space opens Quick Look; a row drags out as its file;
// right-click opens the item's context menu.
FocusScope {
    id: root

    property AppModel model
    property MapNavigator navigator
    property nodeRef folder
    property int version
    property nodeRef selection
    property nodeRef hiddenSpaceNode
    property nodeRef hiddenSpaceRoot
    readonly property alias items: items
    readonly property alias list: list
    signal selectRequested(nodeRef node)

    implicitWidth: 320

    ItemListModel {
        id: items
        objectName: "itemListModel"
        appModel: root.model
        navigator: root.navigator
        folder: root.folder
        version: root.version
        hiddenSpaceNode: root.hiddenSpaceNode
        hiddenSpaceRoot: root.hiddenSpaceRoot
    }

    Rectangle {
        anchors.fill: parent
        color: Korvel.colors.background
    }

    ListView {
        id: list
        objectName: "itemRows"
        anchors.fill: parent
        anchors.margins: 6
        clip: true
        focus: true
        activeFocusOnTab: true
        // Rows are made only while the list shows: a hidden list (its pane
        // is closed unless asked for) would otherwise make its rows anew for
        // every folder and scan, on the way to the first frame of the map.
        model: root.visible ? items : null
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        currentIndex: items.rowOf(root.selection)
        ScrollBar.vertical: ScrollBar {}
        Accessible.role: Accessible.List

        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Space) {
                event.accepted = items.quickLook(root.selection)
            } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                event.accepted = items.listedNode(root.selection).isAlive
                items.openItem(root.selection)
            } else if (event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
                const next = Math.max(0, Math.min(list.count - 1,
                                                  list.currentIndex + (event.key === Qt.Key_Down ? 1 : -1)))
                root.selectRequested(items.nodeAt(next))
                list.positionViewAtIndex(next, ListView.Contain)
                event.accepted = true
            }
        }

        header: Item {
            width: list.width
            height: items.isNarrowed ? 26 : 0
            visible: items.isNarrowed
            KorvelText {
                objectName: "narrowedHeader"
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: items.headerText
                textStyle: "sectionLabel"
                color: Korvel.colors.textSecondary
            }
            KorvelText {
                objectName: "showAll"
                visible: items.showsShowAll
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Show All")
                textStyle: "subheadline"
                weight: Font.Medium
                color: AppColors.accent.dark
                Accessible.role: Accessible.Link
                Accessible.name: text
                Accessible.onPressAction: items.showAll()
                TapHandler { onTapped: items.showAll() }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
        }

        delegate: Rectangle {
            id: rowItem
            required property int index
            required property var node
            required property string name
            required property string sizeText
            required property string percentText
            required property real fraction
            required property string symbol
            required property color categoryColor
            required property bool hadError
            readonly property bool selected: index === list.currentIndex

            width: list.width
            height: row.implicitHeight + 6
            radius: 6
            color: selected ? Qt.rgba(AppColors.accent.dark.r, AppColors.accent.dark.g, AppColors.accent.dark.b,
                                      root.activeFocus ? 0.22 : 0.12)
                            : "transparent"
            Accessible.role: Accessible.ListItem
            Accessible.name: name + ", " + sizeText
            Accessible.selected: selected

            ItemRow {
                id: row
                anchors.fill: parent
                anchors.leftMargin: 6
                anchors.rightMargin: 6
                name: rowItem.name
                sizeText: rowItem.sizeText
                percentText: rowItem.percentText
                fraction: rowItem.fraction
                symbol: rowItem.symbol
                categoryColor: rowItem.categoryColor
                hadError: rowItem.hadError
            }

            TapHandler {
                acceptedButtons: Qt.LeftButton
                onTapped: (eventPoint, button) => {
                    list.forceActiveFocus(Qt.MouseFocusReason)
                    root.selectRequested(rowItem.node)
                }
                onDoubleTapped: items.openItem(rowItem.node)
            }
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: rowMenu.popupFor(items.listedNode(rowItem.node))
            }
            DragHandler {
                target: null
                acceptedButtons: Qt.LeftButton
                onActiveChanged: if (active) items.dragOut(rowItem, rowItem.node)
            }
        }

        footer: Item {
            width: list.width
            height: more.visible ? 28 : 0
            KorvelText {
                id: more
                objectName: "moreItems"
                visible: text !== ""
                anchors.centerIn: parent
                text: items.moreText
                textStyle: "footnote"
                color: Korvel.colors.textSecondary
            }
        }
    }

    KorvelText {
        objectName: "emptyText"
        anchors.centerIn: parent
        width: parent.width - 32
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: text !== ""
        text: items.emptyText
        textStyle: "callout"
        color: Korvel.colors.textSecondary
    }

    NodeMenu {
        id: rowMenu
        objectName: "rowMenu"
    }
}
