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
            KorvelIcon {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                Layout.alignment: Qt.AlignTop
                symbol: "broom"
                pointSize: 30
                color: root.freshGreen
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
                KorvelText {
                    objectName: "smartScanTotal"
                    text: root.smart.queuedTotalText
                    font.pixelSize: 32
                    font.weight: Font.Bold
                    font.letterSpacing: -0.6
                    tabularDigits: true
                    lineHeight: 38
                    lineHeightMode: Text.FixedHeight
                    color: root.freshGreen
                }
                KorvelText {
                    objectName: "smartScanCount"
                    Layout.fillWidth: true
                    text: root.smart.queuedText
                    textStyle: "subheadline"
                    font.weight: Font.Medium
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
                        font.weight: Font.Medium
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
                model: root.smart.entries
                spacing: 2
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                delegate: Item {
                    id: row
                    required property var modelData
                    width: ListView.view.width
                    height: 30
                    readonly property var badge: SafetyLabels.badge(modelData.level)

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 6
                        anchors.rightMargin: 6
                        spacing: 8
                        Rectangle {
                            objectName: "entryBadge"
                            implicitWidth: badgeText.implicitWidth + 12
                            implicitHeight: badgeText.implicitHeight + 4
                            radius: height / 2
                            color: Qt.rgba(row.badge.color.r, row.badge.color.g, row.badge.color.b, 0.16)
                            KorvelText {
                                id: badgeText
                                anchors.centerIn: parent
                                text: row.badge.title
                                textStyle: "caption"
                                font.weight: Font.DemiBold
                                color: row.badge.color
                            }
                        }
                        KorvelIcon {
                            symbol: "folder"
                            pointSize: 11
                            color: Korvel.colors.textSecondary
                        }
                        KorvelText {
                            Layout.maximumWidth: 170
                            text: modelData.name
                            textFormat: Text.PlainText
                            textStyle: "callout"
                            font.weight: Font.Medium
                            elide: Text.ElideMiddle
                            maximumLineCount: 1
                            ToolTip.visible: nameHover.hovered
                            ToolTip.delay: 600
                            ToolTip.text: modelData.path
                            HoverHandler { id: nameHover }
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
                            font.weight: Font.DemiBold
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
                        MenuItem { text: qsTr("Reveal in Files"); onTriggered: root.smart.reveal(modelData.url) }
                        MenuItem { text: qsTr("Leave This One"); onTriggered: root.smart.leave(modelData.url) }
                        MenuSeparator {}
                        MenuItem {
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
