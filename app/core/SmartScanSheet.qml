import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// The one question Smart Scan asks: how much goes, by category, every queued
// Collector entry with its badge and size (each may be left out, for now or
// for good), what was held back, then Undo, Review in Collector or Move to
// Trash. Everything shown follows the models; the sheet keeps no state.
SheetPopup {
    id: root

    readonly property var smart: SmartScanModel
    readonly property color freshGreen: Qt.rgba(47 / 255, 203 / 255, 110 / 255, 1)

    objectName: "smartScanSheet"
    shown: root.smart.showsConfirm
    onClosed: root.smart.showsConfirm = false
    width: 560
    height: 520

    contentItem: ColumnLayout {
        spacing: 14

        // Header
        RowLayout {
            Layout.topMargin: 20
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.alignment: Qt.AlignTop
            spacing: 14
            BroomShape {
                objectName: "smartScanBroom"
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                Layout.alignment: Qt.AlignTop
                color: root.freshGreen
                lineWidth: 2.2
                Accessible.ignored: true
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                KorvelText {
                    text: qsTr("You will free")
                    textStyle: "headline"
                    color: Korvel.colors.textSecondary
                }
                // The digits roll upwards whenever the total changes.
                KorvelDigitCells {
                    objectName: "smartScanTotal"
                    text: root.smart.queuedTotalText
                    font: KorvelType.systemFont(32, 700)
                    lineHeight: 38
                    color: root.freshGreen
                    rolls: !Korvel.reduceMotion
                    rollsUp: true
                    motion: KorvelFlat.motion("gentle")
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                KorvelText {
                    objectName: "smartScanCount"
                    Layout.fillWidth: true
                    text: root.smart.queuedText
                    textStyle: "subheadline"
                    weight: Font.Medium
                    color: Korvel.colors.textSecondary
                    wrapMode: Text.WordWrap
                }
            }
        }

        // Category breakdown
        ColumnLayout {
            objectName: "smartScanCategories"
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.fillWidth: true
            visible: root.smart.hasPlan
            spacing: 4
            Repeater {
                model: root.smart.categories
                delegate: RowLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 8
                    KorvelText {
                        Layout.preferredWidth: 150
                        text: modelData.category
                        textStyle: "subheadline"
                        weight: Font.Medium
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    SizeGauge {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 5
                        fraction: modelData.fraction
                        color: root.freshGreen
                    }
                    KorvelText {
                        Layout.preferredWidth: 70
                        horizontalAlignment: Text.AlignRight
                        text: modelData.sizeText
                        textStyle: "sectionLabel"
                        tabularDigits: true
                    }
                }
            }
        }

        // Entry list
        Rectangle {
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 180
            radius: 10
            color: Korvel.colors.background
            border.width: 1
            border.color: Korvel.colors.separator
            clip: true

            ListView {
                id: entries
                objectName: "smartScanEntries"
                anchors.fill: parent
                anchors.margins: 6
                model: root.smart.rows
                spacing: 2
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                delegate: Item {
                    id: row
                    required property var modelData
                    readonly property string name: modelData.name
                    objectName: "smartScanEntry"
                    width: ListView.view.width
                    height: 30
                    readonly property var badge: SafetyLabels.badge(modelData.level)

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 6
                        anchors.rightMargin: 6
                        spacing: 8
                        // The badges take the width of the widest, so the names line up.
                        Item {
                            Layout.preferredWidth: 88
                            Layout.preferredHeight: badge.implicitHeight
                            DMTag {
                                id: badge
                                objectName: "entryBadge"
                                anchors.verticalCenter: parent.verticalCenter
                                text: row.badge.title
                                symbol: row.badge.symbol
                                color: row.badge.color
                            }
                        }
                        OwnerLabel {
                            objectName: "entryOwner"
                            Layout.preferredWidth: 170
                            name: modelData.name
                            path: modelData.path
                            ownerName: modelData.ownerName ?? ""
                            ownerIcon: modelData.ownerIcon ?? ""
                            iconSize: 14
                            font: CollectorStyle.font("callout", 500)
                        }
                        KorvelText {
                            Layout.fillWidth: true
                            Layout.minimumWidth: 6
                            text: modelData.parentText
                            textFormat: Text.PlainText
                            textStyle: "monoSmall"
                            color: Korvel.colors.textSecondary
                            elide: Text.ElideLeft
                            maximumLineCount: 1
                        }
                        KorvelText {
                            text: modelData.sizeText
                            textStyle: "callout"
                            weight: Font.DemiBold
                            tabularDigits: true
                        }
                        SoftIconButton {
                            objectName: "leaveEntry"
                            symbol: "minus.circle"
                            label: qsTr("Leave %1").arg(modelData.name)
                            diameter: 22
                            ToolTip.visible: hovered
                            ToolTip.delay: 600
                            ToolTip.text: qsTr("Leave this one")
                            onClicked: root.smart.leave(modelData.url)
                        }
                    }
                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        onTapped: rowMenu.popup()
                    }
                    Menu {
                        id: rowMenu
                        MenuItem {
                            objectName: "revealEntry"
                            text: qsTr("Reveal in Files")
                            onTriggered: root.smart.reveal(modelData.url)
                        }
                        MenuItem {
                            objectName: "leaveThisOne"
                            text: qsTr("Leave This One")
                            onTriggered: root.smart.leave(modelData.url)
                        }
                        MenuSeparator {}
                        MenuItem {
                            objectName: "dontSuggestAgain"
                            text: qsTr("Don't Suggest Again")
                            onTriggered: root.smart.dontSuggestAgain(modelData.url)
                        }
                    }
                }
            }
        }

        SmartScanHoldBackLine {
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.fillWidth: true
            smart: root.smart
        }

        // Buttons
        RowLayout {
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 20
            Layout.fillWidth: true
            spacing: 8
            SoftCapsuleButton {
                objectName: "smartScanUndo"
                prominence: "secondary"
                text: qsTr("Undo")
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: qsTr("Take Smart Scan's items back out of the Collector")
                onClicked: {
                    root.smart.undo()
                    root.close()
                }
            }
            Item { Layout.fillWidth: true }
            SoftCapsuleButton {
                objectName: "smartScanReview"
                prominence: "secondary"
                text: qsTr("Review in Collector")
                onClicked: root.close()
            }
            SoftCapsuleButton {
                objectName: "smartScanMove"
                // Filled only as the default button; a run a link or a script
                // started has none.
                prominence: root.smart.confirmHasDefault ? "accent" : "secondary"
                Korvel.tint: KorvelAccents.green.dark
                text: root.smart.moveLabel
                enabled: root.smart.canMove
                onClicked: {
                    root.smart.sweep()
                    root.close()
                }
            }
        }
    }

    // Return moves, when it may and the user started the run; Escape closes
    // as "Review in Collector" does.
    Shortcut {
        objectName: "smartScanMoveShortcut"
        sequences: ["Return", "Enter"]
        enabled: root.opened && root.smart.canMove && root.smart.confirmHasDefault
        onActivated: {
            root.smart.sweep()
            root.close()
        }
    }
}
