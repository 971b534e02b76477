import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import KorvelUI
import Dustmere

// The floating bar over the top of the map: home, back and forward, the
// enclosing folder, the path, the map mode, the heat and item-list toggles
// and the More menu (star, rescan, the folder-sizes export, new scan).
// It binds no key: the help texts name the menu commands' keys.
Item {
    id: root

    property AppModel model
    property MapNavigator navigator
    property ScanTargetsModel targets: ScanTargetsModel
    property nodeRef folder
    property nodeRef hiddenSpaceNode
    property nodeRef hiddenSpaceRoot
    readonly property alias toolbar: toolbar
    readonly property alias commands: commands
    readonly property alias exporter: exporter
    readonly property alias moreMenu: moreMenu
    readonly property alias saveDialog: saveDialog

    implicitHeight: panel.implicitHeight

    MapToolbarModel {
        id: toolbar
        objectName: "toolbarModel"
        appModel: root.model
        navigator: root.navigator
        targets: root.targets
        folder: root.folder
    }
    // Back, Forward and the toggles do what the Map menu's commands do.
    MapMenuCommands {
        id: commands
        appModel: root.model
        navigator: root.navigator
    }
    FolderSizeExport {
        id: exporter
        objectName: "folderSizeExport"
    }

    SoftGlassPanel {
    id: panel
    anchors.fill: parent
    radius: 22
    elevation: "panel"
    material: "regular"
    leftPadding: 10
    rightPadding: 10
    topPadding: 4
    bottomPadding: 4

    Row {
        spacing: 8

        SoftIconButton {
            objectName: "home"
            anchors.verticalCenter: parent.verticalCenter
            symbol: "house"
            label: MenuShortcuts.helpText(qsTr("Home: start a new scan"), MenuShortcuts.newScan)
            Accessible.name: qsTr("Home")
            diameter: 24
            cornerRadius: 0
            enabled: toolbar.homeEnabled
            onClicked: toolbar.goHome()
        }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            SoftIconButton {
                objectName: "back"
                symbol: "chevron.left"
                label: MenuShortcuts.helpText(qsTr("Back"), MenuShortcuts.back)
                Accessible.name: qsTr("Back")
                diameter: 24
                cornerRadius: 0
                enabled: commands.canGoBack
                onClicked: commands.goBack()
            }
            SoftIconButton {
                objectName: "forward"
                symbol: "chevron.right"
                label: MenuShortcuts.helpText(qsTr("Forward"), MenuShortcuts.forward)
                Accessible.name: qsTr("Forward")
                diameter: 24
                cornerRadius: 0
                enabled: commands.canGoForward
                onClicked: commands.goForward()
            }
        }
        SoftIconButton {
            objectName: "enclosingFolder"
            anchors.verticalCenter: parent.verticalCenter
            symbol: "chevron.up"
            label: MenuShortcuts.helpText(qsTr("Enclosing folder"), MenuShortcuts.enclosingFolder)
            Accessible.name: qsTr("Enclosing folder")
            diameter: 24
            cornerRadius: 0
            enabled: toolbar.canGoUp
            onClicked: toolbar.goUp()
        }
        BreadcrumbBar {
            id: breadcrumb
            objectName: "breadcrumb"
            anchors.verticalCenter: parent.verticalCenter
            model: root.model
            navigator: root.navigator
            folder: root.folder
            hiddenSpaceNode: root.hiddenSpaceNode
            hiddenSpaceRoot: root.hiddenSpaceRoot
            // What is left between the fixed items and the 8-point space.
            width: Math.max(0, Math.min(implicitWidth, panel.availableWidth - fixedItems.width - 4 * 8 - 8))
            height: 26
        }
        Item {
            // The flexible space: the bar's width is given by its owner.
            width: Math.max(8, panel.availableWidth - fixedItems.width - breadcrumb.width - 5 * 8)
            height: 1
        }
        Row {
            id: fixedEnd
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            // The two modes on one capsule track, the shown one filled.
            Rectangle {
                objectName: "mapMode"
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: modes.implicitWidth + 4
                implicitHeight: modes.implicitHeight + 4
                radius: height / 2
                color: SoftGlass.fill("track", Korvel.dark, Korvel.increasedContrast)
                Accessible.role: Accessible.PageTabList
                Accessible.name: MenuShortcuts.helpText(qsTr("Sunburst or treemap"), MenuShortcuts.switchMapMode)

                Row {
                    id: modes
                    anchors.centerIn: parent
                    spacing: 2
                    Repeater {
                        model: [{ "mode": 0, "symbol": "circle.circle", "title": qsTr("Sunburst") },
                                { "mode": 1, "symbol": "square.grid.2x2", "title": qsTr("Treemap") }]
                        delegate: SoftIconButton {
                            required property var modelData
                            readonly property bool selected: root.model !== null && root.model.mapMode === modelData.mode
                            objectName: "mode-" + modelData.mode
                            symbol: modelData.symbol
                            label: modelData.title
                            diameter: 22
                            showsRestingFill: selected
                            Accessible.role: Accessible.PageTab
                            Accessible.selected: selected
                            onClicked: toolbar.setMapMode(modelData.mode)
                        }
                    }
                }
            }
            ToolbarToggleIcon {
                objectName: "heat"
                anchors.verticalCenter: parent.verticalCenter
                symbol: "flame"
                label: qsTr("What Grew heat overlay")
                help: toolbar.heatHelp
                isOn: commands.heatEnabled
                enabled: commands.canShowHeat
                onToggled: commands.setHeatEnabled(!isOn)
            }
            ToolbarToggleIcon {
                objectName: "itemListToggle"
                anchors.verticalCenter: parent.verticalCenter
                symbol: "sidebar.right"
                label: qsTr("Item list")
                help: qsTr("Show the item list")
                isOn: commands.showsList
                onToggled: commands.setShowsList(!isOn)
            }
            SoftIconButton {
                id: moreButton
                objectName: "more"
                anchors.verticalCenter: parent.verticalCenter
                symbol: "ellipsis.circle"
                label: qsTr("More")
                diameter: 24
                cornerRadius: 0
                onClicked: moreMenu.popup(moreButton, 0, moreButton.height + 4)

                AppMenu {
                    id: moreMenu
                    objectName: "moreMenu"
                    AppMenuItem {
                        objectName: "star"
                        visible: toolbar.hasStarItem
                        height: visible ? implicitHeight : 0
                        text: toolbar.starTitle
                        onTriggered: toolbar.toggleStar()
                    }
                    AppMenuItem {
                        objectName: "rescan"
                        text: qsTr("Rescan")
                        onTriggered: toolbar.rescan()
                    }
                    AppMenuItem {
                        objectName: "export"
                        text: qsTr("Export Folder Sizes as CSV…")
                        onTriggered: {
                            // The text is taken from the tree as it is now.
                            if (exporter.prepare(root.folder)) {
                                saveDialog.selectedFile = exporter.suggestedFile
                                saveDialog.open()
                            }
                        }
                    }
                    AppMenuSeparator {}
                    AppMenuItem {
                        objectName: "newScan"
                        text: qsTr("New Scan")
                        enabled: toolbar.homeEnabled
                        onTriggered: toolbar.goHome()
                    }
                }
            }
        }
    }

    }

    // The fixed items' widths, for the path's room.
    Item {
        id: fixedItems
        visible: false
        width: 24 + 24 * 2 + 2 + 24 + fixedEnd.width
    }

    FileDialog {
        id: saveDialog
        objectName: "saveDialog"
        fileMode: FileDialog.SaveFile
        // The dialog drawn by Qt itself says "Open" unless told otherwise.
        acceptLabel: qsTr("Save")
        nameFilters: [qsTr("CSV files (*.csv)")]
        defaultSuffix: "csv"
        onAccepted: exporter.save(selectedFile)
        onRejected: exporter.cancel()
    }
}
