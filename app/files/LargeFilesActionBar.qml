import QtQuick
import KorvelUI
import Dustmere

// Under the table of Large & Old Files: how many files are shown and their
// size, the exports, what is selected, and the buttons that act on it. The
// buttons go to a second row when the window is too narrow for one.
Item {
    id: root

    property LargeFilesScreen screen
    // Opened with the prepared export's name.
    signal exportRequested()

    readonly property real spacing: 12
    readonly property bool oneRow: width >= summary.implicitWidth + spacing + buttons.implicitWidth

    implicitHeight: oneRow ? Math.max(summary.implicitHeight, buttons.implicitHeight)
                           : summary.implicitHeight + 8 + buttons.implicitHeight

    Row {
        id: summary
        y: root.oneRow ? (root.height - height) / 2 : 0
        spacing: root.spacing

        KorvelText {
            objectName: "countText"
            anchors.verticalCenter: parent.verticalCenter
            text: root.screen.countText
            color: Korvel.colors.textSecondary
        }
        SymbolButton {
            id: exportButton
            objectName: "exportButton"
            anchors.verticalCenter: parent.verticalCenter
            symbol: "square.and.arrow.up"
            text: qsTr("Export")
            opensMenu: true
            enabled: root.screen.hasRows
            onClicked: exportMenu.popup(exportButton, 0, -exportMenu.implicitHeight - 4)

            AppMenu {
                id: exportMenu
                objectName: "exportMenu"
                AppMenuItem {
                    objectName: "exportCSV"
                    text: qsTr("Export as CSV…")
                    onTriggered: if (root.screen.prepareExport(LargeFilesScreen.Csv)) root.exportRequested()
                }
                AppMenuItem {
                    objectName: "exportText"
                    text: qsTr("Export as Text…")
                    onTriggered: if (root.screen.prepareExport(LargeFilesScreen.Text)) root.exportRequested()
                }
            }
        }
        KorvelText {
            objectName: "selectionText"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.screen.hasSelection
            textStyle: "headline"
            tabularDigits: true
            text: root.screen.selectionText
        }
    }

    Row {
        id: buttons
        x: root.width - width
        y: root.oneRow ? (root.height - height) / 2 : summary.implicitHeight + 8
        spacing: root.spacing

        SymbolButton {
            objectName: "selectAllButton"
            text: qsTr("Select All")
            enabled: root.screen.hasRows
            onClicked: root.screen.selectAll()
        }
        SymbolButton {
            objectName: "addToCollectorButton"
            symbol: "tray.and.arrow.down"
            text: qsTr("Add to Collector")
            enabled: root.screen.hasSelection
            onClicked: root.screen.addSelectionToCollector()
        }
        SymbolButton {
            objectName: "moveToTrashButton"
            symbol: "trash"
            text: qsTr("Move to Trash…")
            destructive: true
            enabled: root.screen.canMoveToTrash
            onClicked: root.screen.moveSelectionToTrash()
        }
    }
}
