import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// The Downloads section: what lies at the top of the Downloads folder,
// grouped by the site it came from or the app that saved it, with the total,
// an age filter, an order and a refresh; items are previewed, shown in
// Files, collected or moved to the Trash through the application model.
// Everything it shows lives in the shared Downloads model.
FocusScope {
    id: root

    property AppModel model: AppModel
    readonly property DownloadsModel downloads: DownloadsModel
    // The bar along the bottom edge (its rule included), which the outcome
    // banner floats above rather than covers.
    readonly property real bottomBarHeight: root.height - bottomBarRule.y

    Component.onCompleted: {
        downloads.shown = true
        downloads.appeared()
    }
    Component.onDestruction: downloads.shown = false

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // --- Header ---
        RowLayout {
            objectName: "header"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 16

            ColumnLayout {
                Layout.fillWidth: true
                Layout.minimumWidth: 120
                spacing: 2
                KorvelText {
                    text: qsTr("Downloads")
                    textStyle: "headline"
                    color: Korvel.colors.textSecondary
                }
                KorvelText {
                    objectName: "totalSize"
                    Layout.fillWidth: true
                    text: downloads.totalText
                    textStyle: "display"
                    tabularDigits: true
                }
                KorvelText {
                    id: countLine
                    objectName: "itemCount"
                    Layout.fillWidth: true
                    text: downloads.countText
                    textStyle: "subheadline"
                    weight: Font.Medium
                    color: Korvel.colors.textSecondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    HoverHandler { id: countHover }
                    ToolTip.visible: countHover.hovered
                    ToolTip.delay: 800
                    ToolTip.text: countLine.text
                }
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignTop | Qt.AlignRight
                spacing: 8
                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    spacing: 8
                    SoftSegmented {
                        id: grouping
                        objectName: "groupPicker"
                        Layout.preferredWidth: 120
                        options: ["app", "site"]
                        title: option => option === "app" ? qsTr("App") : qsTr("Site")
                        selection: downloads.groupBy
                        onActivated: option => downloads.groupBy = option
                        Accessible.name: qsTr("Group By")
                        HoverHandler { id: groupHover }
                        ToolTip.visible: groupHover.hovered
                        ToolTip.delay: 800
                        ToolTip.text: qsTr("Group by the app that saved each item, or the site it came from")
                    }
                    SoftIconButton {
                        id: sortButton
                        objectName: "sortButton"
                        symbol: "arrow.up.arrow.down"
                        label: qsTr("Sort items")
                        onClicked: sortMenu.popup(sortButton, 0, sortButton.height + 4)
                        AppMenu {
                            id: sortMenu
                            objectName: "sortMenu"
                            AppMenuItem { note: true; text: qsTr("Sort By") }
                            Repeater {
                                model: [{value: "size", title: qsTr("Size")},
                                        {value: "date", title: qsTr("Date Added")},
                                        {value: "name", title: qsTr("Name")}]
                                delegate: AppMenuItem {
                                    required property var modelData
                                    objectName: "sort-" + modelData.value
                                    text: modelData.title
                                    checkMark: downloads.sort === modelData.value
                                    onTriggered: downloads.sort = modelData.value
                                }
                            }
                        }
                    }
                    KorvelSpinner {
                        objectName: "smallSpinner"
                        visible: downloads.loading
                        running: visible
                        Layout.preferredWidth: 18
                        Layout.preferredHeight: 18
                    }
                    SoftIconButton {
                        objectName: "refreshButton"
                        symbol: "arrow.clockwise"
                        label: qsTr("Read Downloads again")
                        Accessible.name: qsTr("Refresh")
                        enabled: !downloads.loading
                        opacity: enabled ? 1 : 0.45
                        onClicked: downloads.load()
                    }
                }
                SoftSegmented {
                    objectName: "agePicker"
                    Layout.alignment: Qt.AlignRight
                    Layout.minimumWidth: 220
                    Layout.preferredWidth: 280
                    Layout.maximumWidth: 280
                    options: [-1, 30, 90, 365]
                    title: option => option === -1 ? qsTr("All") : option === 30 ? qsTr("30+ Days")
                                   : option === 90 ? qsTr("90+ Days") : qsTr("1+ Year")
                    selection: downloads.minAge === undefined ? -1 : downloads.minAge
                    onActivated: option => downloads.minAge = option === -1 ? undefined : option
                    Accessible.name: qsTr("Age")
                    HoverHandler { id: ageHover }
                    ToolTip.visible: ageHover.hovered
                    ToolTip.delay: 800
                    ToolTip.text: qsTr("Only items added to Downloads at least this long ago")
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Korvel.colors.separator }

        // --- Content ---
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            KorvelEmptyState {
                objectName: "lockedBlock"
                anchors.fill: parent
                anchors.margins: 24
                visible: downloads.content === "locked"
                systemImage: "lock"
                title: qsTr("Dustmere can't read Downloads")
                message: downloads.lockedText
            }
            KorvelSpinner {
                objectName: "loadingSpinner"
                anchors.centerIn: parent
                visible: downloads.content === "loading"
                running: visible
            }
            KorvelEmptyState {
                objectName: "emptyBlock"
                anchors.fill: parent
                anchors.margins: 24
                visible: downloads.content === "empty" || downloads.content === "nothingThatOld"
                systemImage: "arrow.down.circle"
                title: downloads.content === "empty" ? qsTr("Downloads is empty") : qsTr("Nothing that old")
                message: downloads.content === "empty" ? "" : qsTr("Try a shorter age.")
            }
            ListView {
                id: list
                objectName: "downloadRows"
                anchors.fill: parent
                anchors.topMargin: 4
                anchors.bottomMargin: 4
                visible: downloads.content === "list"
                clip: true
                focus: true
                activeFocusOnTab: true
                model: downloads.rows
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                Accessible.role: Accessible.List

                Connections {
                    target: downloads
                    function onCurrentRowChanged(row) { list.positionViewAtIndex(row, ListView.Contain) }
                }
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Space) {
                        event.accepted = downloads.quickLookSelection()
                    } else if (event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
                        downloads.moveSelection(event.key === Qt.Key_Down ? 1 : -1,
                                                (event.modifiers & Qt.ShiftModifier) !== 0)
                        event.accepted = true
                    } else if (event.matches(StandardKey.SelectAll)) {
                        downloads.selectAll()
                        event.accepted = true
                    }
                }

                delegate: Item {
                    id: rowItem
                    required property int index
                    required property bool isHeader
                    required property string title
                    required property int count
                    required property string sizeText
                    required property string symbol
                    required property string tooltip
                    required property string name
                    required property string source
                    required property string added
                    required property string addedTooltip
                    required property string iconName
                    required property bool selected

                    width: list.width
                    height: isHeader ? (index === 0 ? 30 : 40) : 30

                    DownloadSectionHeader {
                        anchors.fill: parent
                        visible: rowItem.isHeader
                        title: rowItem.title
                        count: rowItem.count
                        sizeText: rowItem.sizeText
                        symbol: rowItem.symbol
                        tooltip: rowItem.tooltip
                    }
                    DownloadRow {
                        anchors.fill: parent
                        visible: !rowItem.isHeader
                        name: rowItem.name
                        path: rowItem.tooltip
                        source: rowItem.source
                        added: rowItem.added
                        addedTooltip: rowItem.addedTooltip
                        sizeText: rowItem.sizeText
                        iconName: rowItem.iconName
                        selected: rowItem.selected
                        focused: list.activeFocus
                    }
                    TapHandler {
                        acceptedButtons: Qt.LeftButton
                        onTapped: (point) => {
                            list.forceActiveFocus()
                            downloads.clickRow(rowItem.index, point.modifiers)
                        }
                        onDoubleTapped: downloads.openRow(rowItem.index)
                    }
                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        onTapped: {
                            list.forceActiveFocus()
                            const count = downloads.prepareMenu(rowItem.index)
                            if (count > 0) {
                                rowMenu.single = count === 1
                                rowMenu.popup()
                            }
                        }
                    }
                }
            }
            AppMenu {
                id: rowMenu
                objectName: "rowMenu"
                property bool single: false
                AppMenuItem {
                    visible: rowMenu.single
                    height: visible ? implicitHeight : 0
                    text: qsTr("Quick Look")
                    onTriggered: downloads.quickLookMenuItem()
                }
                AppMenuItem {
                    visible: rowMenu.single
                    height: visible ? implicitHeight : 0
                    text: qsTr("Show in Files")
                    onTriggered: downloads.showMenuItemInFiles()
                }
                AppMenuSeparator { visible: rowMenu.single; height: visible ? implicitHeight : 0 }
                AppMenuItem {
                    text: qsTr("Add to Collector")
                    onTriggered: downloads.collectMenuItems()
                }
                AppMenuItem {
                    text: qsTr("Move to Trash…")
                    enabled: !root.model.isTrashRunning
                    onTriggered: downloads.trashMenuItems()
                }
            }
        }
        Rectangle { id: bottomBarRule; Layout.fillWidth: true; implicitHeight: 1; color: Korvel.colors.separator }

        // --- Bottom bar ---
        RowLayout {
            objectName: "bottomBar"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            spacing: 12
            KorvelText {
                objectName: "selectionSummary"
                Layout.fillWidth: true
                text: downloads.selectionText
                textStyle: "callout"
                weight: Font.Medium
                color: Korvel.colors.textSecondary
                elide: Text.ElideRight
            }
            KorvelButton {
                objectName: "collectButton"
                kind: "quiet"
                text: qsTr("Add to Collector")
                enabled: downloads.hasSelectedEntries
                opacity: enabled ? 1 : 0.5
                onClicked: downloads.addSelectionToCollector()
            }
            KorvelButton {
                id: trashButton
                objectName: "trashButton"
                kind: "prominent"
                text: qsTr("Move to Trash…")
                enabled: downloads.canMoveToTrash
                opacity: enabled ? 1 : 0.4
                onClicked: downloads.moveSelectionToTrash()
                contentItem: Row {
                    spacing: 5
                    KorvelIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "trash"
                        color: "white"
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: trashButton.text
                        font: KorvelType.systemFont(13, 500)
                        color: "white"
                    }
                }
            }
        }
    }
}
