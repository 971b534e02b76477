import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import KorvelUI
import Dustmere

// Large & Old Files: the biggest files of the most recent scan that have not
// been touched for a while, filtered, sorted and selected here, and handed
// to the Collector or to the Trash. Everything it shows and does goes
// through LargeFilesScreen, over the screen's model and the application
// model; while it is shown, the list follows the filter and the scan.
//     LargeFilesView { model: AppModel; large: LargeFilesModel }
ThemedControls {
    id: root

    property AppModel model
    property LargeFilesModel large
    // What shows while a scan runs.
    property Component scanningView: defaultScanning
    readonly property LargeFilesScreen screen: largeScreen
    // The bar along the bottom edge (its rule included), which the outcome
    // banner floats above rather than covers.
    readonly property real bottomBarHeight: resultsState.visible ? resultsState.height - actionBarRule.y : 0

    LargeFilesScreen {
        id: largeScreen
        objectName: "largeFilesScreen"
        large: root.large
        appModel: root.model
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "header"
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 12

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                KorvelText {
                    objectName: "title"
                    textStyle: "title2"
                    text: qsTr("Large & Old Files")
                }
                KorvelText {
                    objectName: "subtitle"
                    Layout.fillWidth: true
                    textStyle: "callout"
                    text: largeScreen.subtitle
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: Korvel.colors.textSecondary
                }
            }
            SymbolButton {
                objectName: "rescanButton"
                Layout.alignment: Qt.AlignTop
                visible: largeScreen.showsRescan
                symbol: "arrow.clockwise"
                text: qsTr("Rescan")
                onClicked: largeScreen.rescan()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Korvel.colors.separator
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Loader {
                objectName: "scanningState"
                anchors.fill: parent
                active: largeScreen.content === LargeFilesScreen.Scanning
                visible: active
                sourceComponent: root.scanningView
            }

            ColumnLayout {
                id: resultsState
                objectName: "resultsState"
                anchors.fill: parent
                visible: largeScreen.content === LargeFilesScreen.Results
                spacing: 0

                LargeFilesFilterBar {
                    objectName: "filterBar"
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.topMargin: 10
                    Layout.bottomMargin: 10
                    screen: largeScreen
                    nameDialog: nameDialog
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: Korvel.colors.separator
                }
                LargeFilesTableView {
                    id: tableView
                    objectName: "tableView"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    screen: largeScreen
                }
                Rectangle {
                    id: actionBarRule
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: Korvel.colors.separator
                }
                LargeFilesActionBar {
                    objectName: "actionBar"
                    Layout.fillWidth: true
                    Layout.margins: 16
                    screen: largeScreen
                    onExportRequested: {
                        exportDialog.selectedFile = largeScreen.exportFile
                        exportDialog.open()
                    }
                }
            }

            ColumnLayout {
                objectName: "emptyState"
                anchors.fill: parent
                visible: largeScreen.content === LargeFilesScreen.Empty
                spacing: 12

                Item { Layout.fillHeight: true }
                KorvelIcon {
                    Layout.alignment: Qt.AlignHCenter
                    symbol: "externaldrive.badge.timemachine"
                    pointSize: 40
                    color: Korvel.colors.textSecondary
                }
                KorvelText {
                    Layout.alignment: Qt.AlignHCenter
                    textStyle: "headline"
                    text: qsTr("Scan a folder or disk first")
                }
                KorvelText {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: parent.width - 32
                    text: qsTr("Large & Old Files filters the most recent Disk Map scan.")
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    color: Korvel.colors.textSecondary
                }
                Row {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 4
                    spacing: 8
                    KorvelButton {
                        objectName: "scanHomeButton"
                        kind: "prominent"
                        text: qsTr("Scan Home Folder")
                        onClicked: largeScreen.scanHomeFolder()
                    }
                    KorvelButton {
                        objectName: "chooseFolderButton"
                        kind: "quiet"
                        text: qsTr("Choose Folder…")
                        onClicked: largeScreen.chooseFolder()
                    }
                }
                Item { Layout.fillHeight: true }
            }
        }
    }

    // "Scan Home Folder" is the default button of the empty state.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: root.visible && largeScreen.content === LargeFilesScreen.Empty
        onActivated: largeScreen.scanHomeFolder()
    }

    FilterNameDialog {
        id: nameDialog
        onSaved: name => largeScreen.saveCurrentFilter(name)
    }

    FileDialog {
        id: exportDialog
        objectName: "exportDialog"
        fileMode: FileDialog.SaveFile
        // The dialog drawn by Qt itself says "Open" unless told otherwise.
        acceptLabel: qsTr("Save")
        nameFilters: largeScreen.exportFilters
        defaultSuffix: largeScreen.exportSuffix
        onAccepted: largeScreen.saveExport(selectedFile)
        onRejected: largeScreen.cancelExport()
    }

    Component {
        id: defaultScanning
        ScanningView { model: root.model }
    }
}
