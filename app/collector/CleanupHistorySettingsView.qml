import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// The History section of the settings: the lifetime total, Clear History…,
// and the cleanups of the last 90 days by day, each with its log.
Item {
    id: root

    required property var history
    property var shownRecord: undefined // the cleanupLog whose sheet is open
    property bool confirmClear: false

    readonly property color secondary: Korvel.colors.textSecondary

    implicitWidth: 520
    implicitHeight: Math.max(460, column.implicitHeight + 40)

    // Each appearance reads the log again (and which Trash copies still
    // exist). An item keeps `visible` while its window is hidden, so the
    // section appears when it is shown in a window that is shown.
    readonly property bool appears: visible && Window.window !== null && Window.window.visible
    Component.onCompleted: if (appears) history.load()
    onAppearsChanged: if (appears) history.load()

    function showLog(recordId) {
        const log = history.logView(recordId)
        if (log !== undefined)
            shownRecord = log
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12

        RowLayout {
            Layout.fillWidth: true

            Text {
                objectName: "totals"
                Layout.fillWidth: true
                text: root.history.totalsText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: KorvelType.font("callout")
                color: root.secondary
                ToolTip.visible: totalsHover.hovered
                ToolTip.delay: 600
                ToolTip.text: qsTr("Kept on this computer only. Space is freed when the Trash is emptied; the freed figure is measured.")
                HoverHandler { id: totalsHover }
            }
            SoftCapsuleButton {
                objectName: "clearHistory"
                prominence: "secondary"
                size: "small"
                text: qsTr("Clear History…")
                enabled: root.history.canClear
                onClicked: root.confirmClear = true
            }
        }

        KorvelSpinner {
            objectName: "loading"
            visible: !root.history.hasLoaded
            running: visible
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignCenter
            implicitWidth: 24
            implicitHeight: 24
        }

        ColumnLayout {
            objectName: "emptyState"
            visible: root.history.hasLoaded && root.history.recordCount === 0
            Layout.fillWidth: true
            Layout.maximumWidth: Number.POSITIVE_INFINITY // its centred rows would hold it to their own width
            Layout.fillHeight: true
            spacing: 8

            Item { Layout.fillHeight: true }
            KorvelIcon {
                Layout.alignment: Qt.AlignHCenter
                symbol: "clock.arrow.circlepath"
                pointSize: 26
                color: root.secondary
            }
            KorvelText {
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("No cleanups in the last 90 days")
                textStyle: "headline"
            }
            Text {
                objectName: "emptyNote"
                Layout.alignment: Qt.AlignHCenter
                // What this desktop logs: moves to the Trash and emptying it
                // (there are no snapshots to thin here).
                text: qsTr("Sweeps and emptied Trash appear here.")
                font: KorvelType.font("callout")
                color: root.secondary
            }
            Item { Layout.fillHeight: true }
        }

        Rectangle {
            objectName: "listFrame"
            visible: root.history.hasLoaded && root.history.recordCount > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 200
            radius: 8
            color: Korvel.colors.surface
            border.width: 1
            border.color: Korvel.colors.separator
            clip: true

            ListView {
                id: list
                objectName: "records"
                anchors.fill: parent
                anchors.margins: 1
                clip: true
                model: root.history.rows
                topMargin: 4
                bottomMargin: 8
                spacing: 4
                ScrollBar.vertical: ScrollBar {}
                section.property: "dayTitle"
                section.delegate: Item {
                    required property string section
                    width: ListView.view.width
                    height: 30
                    Text {
                        objectName: "dayTitle"
                        anchors.left: parent.left
                        anchors.leftMargin: 14
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 4
                        text: parent.section
                        font: KorvelType.font("sectionLabel")
                        color: root.secondary
                    }
                }
                delegate: CleanupHistoryRow {
                    id: row
                    objectName: "historyRow"
                    width: ListView.view.width - 28
                    x: 14
                    history: root.history

                    MouseArea {
                        anchors.fill: parent
                        z: -1
                        acceptedButtons: Qt.LeftButton | Qt.RightButton
                        onDoubleClicked: root.showLog(row.recordId)
                        onClicked: mouse => {
                            if (mouse.button === Qt.RightButton)
                                rowMenu.popup()
                        }
                    }
                    Accessible.onPressAction: root.showLog(row.recordId)

                    Menu {
                        id: rowMenu
                        MenuItem { text: qsTr("View Log"); onTriggered: root.showLog(row.recordId) }
                        MenuItem {
                            text: qsTr("Put Back")
                            visible: row.canPutBack
                            height: visible ? implicitHeight : 0
                            enabled: root.history.canPutBackNow
                            onTriggered: root.history.putBackRecord(row.recordId)
                        }
                    }
                }
            }
        }

        Text {
            objectName: "footnote"
            visible: root.history.hasLoaded && root.history.recordCount > 0
            Layout.fillWidth: true
            text: qsTr("Double-click a cleanup to see every item. Kept for 90 days.")
            font: KorvelType.font("footnote")
            color: root.secondary
        }
        Text {
            objectName: "loadNote"
            visible: text !== ""
            Layout.fillWidth: true
            text: root.history.loadNote
            wrapMode: Text.WordWrap
            font: KorvelType.font("footnote")
            color: CollectorStyle.systemOrange(Korvel.dark)
        }
    }

    SheetPopup {
        id: logSheet
        objectName: "logSheet"
        shown: root.shownRecord !== undefined
        onClosed: root.shownRecord = undefined

        Loader {
            active: logSheet.visible
            focus: true
            sourceComponent: CleanupLogSheet {
                history: root.history
                log: root.shownRecord
                onDismissed: logSheet.close()
            }
        }
    }

    ConfirmationPopup {
        id: clearDialog
        objectName: "clearConfirmation"
        shown: root.confirmClear
        title: qsTr("Clear cleanup history?")
        message: qsTr("The log and the lifetime total are removed. Items in the Trash stay there.")
        confirmText: qsTr("Clear History")
        onConfirmed: root.history.clear()
        onClosed: root.confirmClear = false
    }
}
