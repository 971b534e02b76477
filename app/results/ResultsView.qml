import QtQuick
import QtQuick.Controls
import KorvelUI
import Dustmere

// The Disk Map section once a scan has finished: the map of the folder on
// screen with its toolbar over its top edge, the item list beside it while
// it is switched on, the notice about unreadable folders above them, and a
// one-line footer with the scan's figures and the map's legend. It shows the
// model's `current` folder and follows it.
Item {
    id: root

    property AppModel model
    property MapNavigator navigator: MapNavigator
    property HiddenSpaceModel hiddenSpace: HiddenSpaceModel
    readonly property alias screen: screen
    readonly property alias map: map
    readonly property alias toolbar: toolbar
    property bool reduceMotion: Korvel.reduceMotion

    implicitWidth: 900
    implicitHeight: 600

    ResultsScreen {
        id: screen
        objectName: "resultsScreen"
        appModel: root.model
        navigator: root.navigator
        window: root.Window.window
        mapItem: map
        listItem: itemList
    }

    Component.onCompleted: if (visible) screen.shown()
    Component.onDestruction: screen.hidden()
    // A view given up half made (one made ahead, when a scan starts) waits
    // for its deletion without its ids: its screen, gone, hid itself.
    onVisibleChanged: if (screen) visible ? screen.shown() : screen.hidden()

    Column {
        anchors.fill: parent

        FullDiskAccessBanner {
            id: banner
            objectName: "accessBanner"
            width: parent.width
            visible: screen.showsAccessNotice
            height: visible ? implicitHeight : 0
            screen: screen
        }

        Item {
            id: body
            width: parent.width
            height: parent.height - banner.height - footer.height

            Item {
                id: mapArea
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.right: listPane.left

                DiskMapCanvas {
                    id: map
                    objectName: "map"
                    anchors.fill: parent
                    anchors.topMargin: 60
                    anchors.leftMargin: 10
                    anchors.rightMargin: 10
                    anchors.bottomMargin: 6
                    appModel: root.model
                    navigator: root.navigator
                    node: screen.current
                    version: root.model ? root.model.treeVersion : 0
                    mode: root.model ? root.model.mapMode : 0
                    highlighted: screen.selection
                    hiddenSpaceNode: root.hiddenSpace.node
                    hiddenSpaceRoot: root.hiddenSpace.root
                    onHiddenSpaceSheetRequested: root.hiddenSpace.showsSheet = true

                    // Items dragged out of the Collector onto the map leave it.
                    DropArea {
                        anchors.fill: parent
                        keys: ["text/uri-list"]
                        onDropped: (drop) => {
                            if (screen.dropURLs(drop.urls))
                                drop.acceptProposedAction()
                            else
                                drop.accepted = false
                        }
                    }
                }

                MapToolbar {
                    id: toolbar
                    objectName: "toolbar"
                    anchors.top: parent.top
                    anchors.topMargin: 10
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    model: root.model
                    navigator: root.navigator
                    folder: screen.current
                    hiddenSpaceNode: map.hiddenSpaceNode
                    hiddenSpaceRoot: map.hiddenSpaceRoot
                }
            }

            // The list slides in from the trailing edge and fades (only fades
            // under reduce motion).
            Item {
                id: listPane
                objectName: "listPane"
                readonly property bool shown: root.model !== null && root.model.showsList
                // 320 wide, down to 220 where the map would have less than the list.
                readonly property real paneWidth: Math.max(220, Math.min(320, body.width / 2))
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.right: parent.right
                width: shown ? paneWidth : 0
                clip: true
                Behavior on width {
                    enabled: !root.reduceMotion
                    SpringAnimation { spring: 3.5; damping: 0.9; epsilon: 0.5 }
                }

                Item {
                    width: listPane.paneWidth
                    height: parent.height
                    x: root.reduceMotion ? 0 : listPane.paneWidth - listPane.width
                    opacity: listPane.shown ? 1 : 0
                    visible: opacity > 0
                    Behavior on opacity { NumberAnimation { duration: 200 } }

                    Rectangle {
                        id: divider
                        width: 1
                        height: parent.height
                        color: Korvel.colors.separator
                    }
                    ItemListView {
                        id: itemList
                        objectName: "itemListView"
                        anchors.left: divider.right
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        model: root.model
                        navigator: root.navigator
                        folder: screen.current
                        version: root.model ? root.model.treeVersion : 0
                        selection: screen.selection
                        hiddenSpaceNode: map.hiddenSpaceNode
                        hiddenSpaceRoot: map.hiddenSpaceRoot
                        onSelectRequested: (node) => screen.selection = node
                    }
                }
            }
        }

        // The figures of the folder and of the scan: the richest variant
        // that fits, then the legend at the trailing end.
        Item {
            id: footer
            objectName: "footer"
            width: parent.width
            // As tall before the figures exist as with them: the results
            // screen is made while a scan runs, and a map of the same size
            // paints the scan's first map into memory it already has.
            height: Math.max(footerRow.implicitHeight, KorvelType.lineHeight("subheadline")) + 16

            readonly property real available: width - 32 - legend.implicitWidth - 8 - 12
            readonly property real filesAndTime: files.implicitWidth
                + (scanTime.text !== "" ? 12 + scanTime.implicitWidth : 0)
            readonly property real full: filesAndTime
                + (unreadable.text !== "" ? 12 + unreadable.implicitWidth : 0)
                + (excluded.text !== "" ? 12 + excluded.implicitWidth : 0)
                + (clones.text !== "" ? 12 + clones.implicitWidth : 0)
            readonly property int variant: screen.footerVariant(available, full, filesAndTime)

            Row {
                id: footerRow
                objectName: "footerFigures"
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12

                FooterLabel { id: files; objectName: "files"; text: screen.filesText }
                FooterLabel {
                    id: scanTime
                    objectName: "scanTime"
                    text: screen.scanTimeText
                    shown: footer.variant <= 1
                }
                FooterLabel {
                    id: unreadable
                    objectName: "unreadable"
                    symbol: "lock"
                    text: screen.unreadableText
                    help: screen.unreadableHelp
                    shown: footer.variant === 0
                }
                FooterLabel {
                    id: excluded
                    objectName: "excluded"
                    symbol: "eye.slash"
                    text: screen.excludedText
                    help: qsTr("Skipped because of your exclusions (Settings ▸ Exclusions).")
                    shown: footer.variant === 0
                }
                FooterLabel {
                    id: clones
                    objectName: "clones"
                    symbol: "square.on.square"
                    text: screen.clonesText
                    help: qsTr("Clones share these blocks; trashing one copy doesn't free them.")
                    shown: footer.variant === 0
                }
            }

            CategoryLegend {
                id: legend
                objectName: "legend"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                visible: footer.width - 32 - footerRow.width - 20 >= implicitWidth
                font: KorvelType.font("subheadline", 1)
            }
        }
    }

    component FooterLabel: Row {
        property string symbol
        property alias text: label.text
        property string help
        property bool shown: true

        visible: shown && text !== ""
        spacing: 4
        KorvelIcon {
            visible: parent.symbol !== ""
            symbol: parent.symbol
            pointSize: 11
            color: Korvel.colors.textSecondary
            anchors.verticalCenter: parent.verticalCenter
        }
        KorvelText {
            id: label
            textStyle: "subheadline"
            weight: Font.Medium
            color: Korvel.colors.textSecondary
            maximumLineCount: 1
            anchors.verticalCenter: parent.verticalCenter
        }
        HoverHandler { id: hover }
        ToolTip.visible: help !== "" && hover.hovered
        ToolTip.text: help
    }
}
