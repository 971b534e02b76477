import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// Everything in the Collector, grouped by category or by where it came from
// and sorted by size or name. Entries can be selected, previewed, revealed,
// dragged out and taken out; Sweep closes the panel and asks as the tray does.
FocusScope {
    id: root

    required property var app
    property var smart: null
    readonly property alias panel: panel
    signal dismissed()

    width: 480
    height: 520
    implicitWidth: 480
    implicitHeight: 520
    focus: true

    readonly property color secondary: Korvel.colors.textSecondary

    CollectorReviewPanelModel {
        id: panel
        app: root.app
        smart: root.smart
        onDismissRequested: root.dismissed()
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Escape) {
            root.dismissed()
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            panel.sweepAndClose()
        } else if (event.key === Qt.Key_Delete || event.key === Qt.Key_Backspace) {
            panel.removeSelection()
        } else if (event.key === Qt.Key_Space) {
            event.accepted = panel.previewSelection()
            return
        } else {
            event.accepted = false
            return
        }
        event.accepted = true
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 20
            Layout.bottomMargin: 12
            spacing: 8

            Column {
                Layout.alignment: Qt.AlignBottom
                spacing: 0

                Text {
                    text: qsTr("You will free")
                    font: CollectorStyle.font("subheadline", 500)
                    color: root.secondary
                }
                KorvelRollingNumber {
                    objectName: "total"
                    value: panel.totalSize
                    format: v => panel.totalText
                    rolls: !Korvel.reduceMotion
                    font: KorvelType.systemFont(32, 700)
                    lineHeight: 38
                    color: CollectorStyle.trayGreen
                }
            }
            Text {
                objectName: "count"
                Layout.alignment: Qt.AlignBottom
                Layout.bottomMargin: 6
                text: panel.countText
                font: CollectorStyle.font("subheadline", 500)
                color: root.secondary
            }
            Item { Layout.fillWidth: true }
            AbstractButton {
                id: arrangeButton
                objectName: "arrange"
                Layout.alignment: Qt.AlignBottom
                Layout.bottomMargin: 4
                implicitWidth: 22
                implicitHeight: 22
                Accessible.name: qsTr("Sort and group")
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: qsTr("Sort and group")
                contentItem: KorvelIcon {
                    symbol: "line.3.horizontal.decrease.circle"
                    pointSize: 13
                    color: root.secondary
                }
                onClicked: arrangeMenu.popup(arrangeButton, 0, arrangeButton.height)

                Menu {
                    id: arrangeMenu
                    objectName: "arrangeMenu"
                    MenuItem { text: qsTr("Sort By"); enabled: false }
                    Repeater {
                        model: panel.sortOptions
                        MenuItem {
                            required property var modelData
                            text: modelData.title
                            checkable: true
                            checked: panel.sort === modelData.value
                            onTriggered: panel.setSort(modelData.value)
                        }
                    }
                    MenuSeparator {}
                    MenuItem { text: qsTr("Group By"); enabled: false }
                    Repeater {
                        model: panel.groupingOptions
                        MenuItem {
                            required property var modelData
                            text: modelData.title
                            checkable: true
                            checked: panel.grouping === modelData.value
                            onTriggered: panel.setGrouping(modelData.value)
                        }
                    }
                }
            }
        }

        // Body: the empty state, or the groups.
        ColumnLayout {
            objectName: "emptyState"
            visible: panel.isEmpty
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 8

            Item { Layout.fillHeight: true }
            KorvelIcon {
                Layout.alignment: Qt.AlignHCenter
                symbol: "tray"
                pointSize: 28
                color: Korvel.colors.textTertiary
            }
            KorvelText {
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("The Collector is empty")
                textStyle: "headline"
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Drag items here from the map or the list.")
                font: CollectorStyle.font("subheadline", 500)
                color: root.secondary
            }
            Item { Layout.fillHeight: true }
        }

        ScrollView {
            id: scroller
            objectName: "list"
            visible: !panel.isEmpty
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            clip: true
            contentWidth: availableWidth

            Column {
                width: scroller.availableWidth
                spacing: 6
                bottomPadding: 8

                Repeater {
                    model: panel.groups

                    Column {
                        id: section
                        objectName: "group"
                        required property var modelData
                        width: parent.width
                        spacing: 0

                        RowLayout {
                            objectName: "groupHeader"
                            width: parent.width
                            height: 26
                            spacing: 6
                            Accessible.role: Accessible.Heading
                            Accessible.name: section.modelData.title + ", " + section.modelData.totalText

                            Item { implicitWidth: 2 }
                            KorvelIcon {
                                symbol: section.modelData.symbol
                                pointSize: 9
                                color: section.modelData.secondaryColor ? root.secondary : section.modelData.color
                            }
                            Text {
                                objectName: "groupTitle"
                                text: section.modelData.title
                                textFormat: Text.PlainText
                                font: KorvelType.font("sectionLabel")
                                color: root.secondary
                            }
                            Item { Layout.fillWidth: true }
                            Text {
                                objectName: "groupTotal"
                                text: section.modelData.totalText
                                font: KorvelType.font("sectionLabel")
                                color: root.secondary
                            }
                            Item { implicitWidth: 6 }
                        }

                        Repeater {
                            model: section.modelData.rows

                            Rectangle {
                                id: line
                                objectName: "row"
                                required property var modelData
                                readonly property bool selected: panel.selection.indexOf(modelData.id) >= 0
                                width: parent.width
                                height: reviewRow.implicitHeight + 6
                                radius: 6
                                color: selected ? CollectorStyle.selectionWash(Korvel.dark) : "transparent"

                                CollectorReviewRow {
                                    id: reviewRow
                                    anchors.fill: parent
                                    anchors.leftMargin: 8
                                    anchors.rightMargin: 8
                                    row: line.modelData
                                }
                                MouseArea {
                                    id: rowArea
                                    anchors.fill: parent
                                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                                    drag.target: dragProxy
                                    onPressed: mouse => {
                                        root.forceActiveFocus()
                                        if (mouse.button === Qt.RightButton) {
                                            rowMenu.targets = panel.contextTargets(line.modelData.id)
                                            if (rowMenu.targets.length > 0)
                                                rowMenu.popup()
                                            return
                                        }
                                        panel.click(line.modelData.id, !!(mouse.modifiers & Qt.ControlModifier),
                                                    !!(mouse.modifiers & Qt.ShiftModifier))
                                    }
                                    onDoubleClicked: panel.quickLook(panel.contextTargets(line.modelData.id))
                                }
                                Item {
                                    id: dragProxy
                                    Drag.active: rowArea.drag.active
                                    Drag.dragType: Drag.Automatic
                                    Drag.supportedActions: Qt.CopyAction
                                    Drag.mimeData: { "text/uri-list": line.modelData.url.toString() }
                                }
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: Korvel.increasedContrast ? 1 : 0.5
            color: Korvel.colors.separator
            Accessible.ignored: true
        }

        // Footer
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 8

            SoftCapsuleButton {
                objectName: "remove"
                prominence: "secondary"
                keycap: "⌫"
                text: qsTr("Remove")
                enabled: panel.canRemove
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: qsTr("Take the selected items out of the Collector (⌫)")
                onClicked: panel.removeSelection()
            }
            Item { Layout.fillWidth: true }
            SoftCapsuleButton {
                objectName: "done"
                prominence: "secondary"
                text: qsTr("Done")
                onClicked: root.dismissed()
            }
            SweepButton {
                objectName: "sweep"
                keycap: "↩"
                enabled: panel.canSweep
                onClicked: panel.sweepAndClose()
            }
        }
    }

    Menu {
        id: rowMenu
        objectName: "rowMenu"
        property var targets: []
        MenuItem { text: qsTr("Quick Look"); onTriggered: panel.quickLook(rowMenu.targets) }
        MenuItem { text: qsTr("Reveal in Files"); onTriggered: panel.reveal(rowMenu.targets) }
        MenuSeparator {}
        MenuItem {
            objectName: "removeItem"
            text: panel.removeTitle(rowMenu.targets)
            onTriggered: panel.removeEntries(rowMenu.targets)
        }
    }
}
