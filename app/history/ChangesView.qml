import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// What Grew: how the scanned folder changed since an earlier scan of the
// same folder, folder by folder. The screen keeps no state: everything it
// shows and does goes through ChangesModel, over the application model and
// its scan history.
//     ChangesView { model: AppModel; scanningView: scanningComponent }
ThemedControls {
    id: root

    property AppModel model
    // What shows while a scan runs: the scanning screen.
    property Component scanningView: plainScanning
    readonly property ChangesModel changes: changesModel

    ChangesModel {
        id: changesModel
        objectName: "changesModel"
        appModel: root.model
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // --- Header ---
        RowLayout {
            objectName: "header"
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 12

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 4

                KorvelText {
                    objectName: "title"
                    textStyle: "title2"
                    text: qsTr("What Grew")
                }
                KorvelText {
                    objectName: "subtitle"
                    Layout.fillWidth: true
                    textStyle: "callout"
                    text: changesModel.subtitle
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: Korvel.colors.textSecondary
                }
            }
            RowLayout {
                objectName: "picker"
                Layout.alignment: Qt.AlignTop
                Layout.maximumWidth: 280
                visible: changesModel.showsPicker
                spacing: 8

                KorvelText {
                    text: qsTr("Compare with")
                    color: Korvel.colors.textSecondary
                }
                ComboBox {
                    id: baselinePicker
                    objectName: "baselinePicker"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 150
                    model: changesModel.baselineTitles
                    currentIndex: changesModel.baselineIndex
                    font: KorvelType.font("body")
                    Accessible.name: qsTr("Compare with")
                    onActivated: index => changesModel.selectBaseline(index)
                }
            }
            KorvelButton {
                id: heatMapButton
                objectName: "heatMapButton"
                Layout.alignment: Qt.AlignTop
                visible: changesModel.showsHeatMap
                kind: "quiet"
                text: qsTr("Heat Map")
                contentItem: Row {
                    spacing: 5
                    KorvelIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "flame"
                        color: AppColors.legibleOnOf(AppColors.orange, Korvel.colors.background)
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: heatMapButton.text
                        font: KorvelType.systemFont(13, 500)
                        color: Korvel.colors.text
                    }
                }
                HoverHandler { id: heatMapPointer }
                ToolTip.visible: heatMapPointer.hovered
                ToolTip.delay: 800
                ToolTip.text: qsTr("Show growth as a heat overlay on the disk map")
                onClicked: changesModel.showHeatMap()
            }
            KorvelButton {
                id: rescanButton
                objectName: "rescanButton"
                Layout.alignment: Qt.AlignTop
                visible: changesModel.showsRescan
                kind: "quiet"
                text: qsTr("Rescan")
                contentItem: Row {
                    spacing: 5
                    KorvelIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "arrow.clockwise"
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: rescanButton.text
                        font: KorvelType.systemFont(13, 500)
                        color: Korvel.colors.text
                    }
                }
                onClicked: changesModel.rescan()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Korvel.colors.separator
        }

        // --- Content ---
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Loader {
                objectName: "scanningState"
                anchors.fill: parent
                active: changesModel.content === ChangesModel.Scanning
                visible: active
                sourceComponent: root.scanningView
            }

            ColumnLayout {
                objectName: "noScanState"
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, 460)
                visible: changesModel.content === ChangesModel.NoScan
                spacing: 12

                KorvelIcon {
                    Layout.alignment: Qt.AlignHCenter
                    symbol: "chart.line.uptrend.xyaxis"
                    pointSize: 32
                    color: Korvel.colors.textSecondary
                }
                KorvelText {
                    Layout.alignment: Qt.AlignHCenter
                    textStyle: "headline"
                    text: qsTr("Scan a folder or disk first")
                }
                KorvelText {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: 420
                    Layout.fillWidth: true
                    text: qsTr("Each scan's folder sizes are saved. Scan the same folder again later to see what grew.")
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
                        onClicked: changesModel.scanHomeFolder()
                    }
                    KorvelButton {
                        objectName: "chooseFolderButton"
                        kind: "quiet"
                        text: qsTr("Choose Folder…")
                        onClicked: changesModel.chooseFolder()
                    }
                }
            }

            ColumnLayout {
                objectName: "loadingState"
                anchors.centerIn: parent
                visible: changesModel.content === ChangesModel.Loading
                spacing: 10

                KorvelSpinner {
                    Layout.alignment: Qt.AlignHCenter
                    running: changesModel.content === ChangesModel.Loading
                }
                KorvelText {
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("Loading earlier scans…")
                    color: Korvel.colors.textSecondary
                }
            }

            ColumnLayout {
                objectName: "firstScanState"
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, 480)
                visible: changesModel.content === ChangesModel.FirstScan
                spacing: 12

                KorvelIcon {
                    Layout.alignment: Qt.AlignHCenter
                    symbol: "clock.arrow.circlepath"
                    pointSize: 32
                    color: Korvel.colors.textSecondary
                }
                KorvelText {
                    objectName: "firstScanTitle"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: parent.width
                    textStyle: "headline"
                    text: changesModel.firstScanTitle
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                }
                KorvelText {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: 440
                    Layout.fillWidth: true
                    text: qsTr("Its folder sizes have been saved. Rescan later (tomorrow, next week) to see which folders grew or shrank.")
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    color: Korvel.colors.textSecondary
                }
                KorvelText {
                    objectName: "errorMessage"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: 440
                    Layout.fillWidth: true
                    visible: text !== ""
                    textStyle: "footnote"
                    text: changesModel.errorMessage
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    color: AppColors.legibleOnOf(AppColors.red, Korvel.colors.background)
                }
            }

            ColumnLayout {
                objectName: "comparisonState"
                anchors.fill: parent
                visible: changesModel.content === ChangesModel.Comparison
                spacing: 0

                // The summary bar: then, now and the change of the whole folder.
                RowLayout {
                    objectName: "summaryBar"
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.topMargin: 12
                    Layout.bottomMargin: 12
                    spacing: 18

                    ColumnLayout {
                        spacing: 2
                        KorvelText {
                            textStyle: "footnote"
                            text: qsTr("Then")
                            color: Korvel.colors.textSecondary
                        }
                        KorvelText {
                            objectName: "thenText"
                            textStyle: "title3"
                            weight: Font.Medium
                            tabularDigits: true
                            text: changesModel.thenText
                        }
                    }
                    KorvelIcon {
                        Layout.alignment: Qt.AlignBottom
                        Layout.bottomMargin: 2
                        symbol: "arrow.right"
                        color: Korvel.colors.textSecondary
                    }
                    ColumnLayout {
                        spacing: 2
                        KorvelText {
                            textStyle: "footnote"
                            text: qsTr("Now")
                            color: Korvel.colors.textSecondary
                        }
                        KorvelText {
                            objectName: "nowText"
                            textStyle: "title3"
                            weight: Font.Medium
                            tabularDigits: true
                            text: changesModel.nowText
                        }
                    }
                    ColumnLayout {
                        spacing: 2
                        KorvelText {
                            textStyle: "footnote"
                            text: qsTr("Change")
                            color: Korvel.colors.textSecondary
                        }
                        KorvelText {
                            objectName: "changeText"
                            textStyle: "title3"
                            weight: Font.Medium
                            tabularDigits: true
                            text: changesModel.changeText
                            color: changesModel.trend === ChangesModel.Grew
                                   ? AppColors.legibleOnOf(AppColors.orange, Korvel.colors.background)
                                   : changesModel.trend === ChangesModel.Shrank
                                     ? AppColors.legibleOnOf(AppColors.green, Korvel.colors.background)
                                     : Korvel.colors.text
                        }
                    }
                    Item { Layout.fillWidth: true }
                    AppSwitch {
                        objectName: "deepestOnlySwitch"
                        text: qsTr("Deepest folders only")
                        checked: changesModel.deepestOnly
                        onToggled: changesModel.setDeepestOnly(checked)
                        toolTip: qsTr("Hide a folder when one of its subfolders accounts for most of its change.")
                    }
                }

                RowLayout {
                    objectName: "exclusionsWarning"
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.bottomMargin: 8
                    visible: changesModel.exclusionsChanged
                    spacing: 6

                    KorvelIcon {
                        symbol: "exclamationmark.triangle.fill"
                        pointSize: 10
                        color: AppColors.legibleOnOf(AppColors.orange, Korvel.colors.background)
                    }
                    KorvelText {
                        Layout.fillWidth: true
                        textStyle: "footnote"
                        text: qsTr("Your exclusions changed between these scans, so some differences may come from what was skipped.")
                        wrapMode: Text.WordWrap
                        color: AppColors.legibleOnOf(AppColors.orange, Korvel.colors.background)
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: Korvel.colors.separator
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    spacing: 0

                    ChangeColumn {
                        objectName: "grownColumn"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.preferredWidth: 1
                        changes: changesModel
                        list: changesModel.grown
                        title: qsTr("Grew Most")
                        symbol: "arrow.up.right"
                        tint: AppColors.orange
                        emptyText: qsTr("Nothing grew by 10 MB or more.")
                    }
                    Rectangle {
                        Layout.fillHeight: true
                        implicitWidth: 1
                        color: Korvel.colors.separator
                    }
                    ChangeColumn {
                        objectName: "shrunkColumn"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.preferredWidth: 1
                        changes: changesModel
                        list: changesModel.shrunk
                        title: qsTr("Shrank Most")
                        symbol: "arrow.down.right"
                        tint: AppColors.green
                        emptyText: qsTr("Nothing shrank by 10 MB or more.")
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: Korvel.colors.separator
                }

                KorvelText {
                    objectName: "depthNote"
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    Layout.topMargin: 6
                    Layout.bottomMargin: 6
                    textStyle: "footnote"
                    text: changesModel.depthNote
                    wrapMode: Text.WordWrap
                    color: Korvel.colors.textSecondary
                }
            }
        }
    }

    // "Scan Home Folder" is the default button of the no-scan state.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: root.visible && changesModel.content === ChangesModel.NoScan
        onActivated: changesModel.scanHomeFolder()
    }

    Component {
        id: plainScanning

        Item {
            ColumnLayout {
                anchors.centerIn: parent
                spacing: 10

                KorvelSpinner {
                    Layout.alignment: Qt.AlignHCenter
                }
                KorvelText {
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("Scanning…")
                    color: Korvel.colors.textSecondary
                }
            }
        }
    }
}
