import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// Quick Clean: the places where reclaimable data piles up, one row per
// rule, then the extra rows, and a footer with the amount chosen, the note
// about running applications whose caches are skipped, and the two ways to
// clean. The screen decides nothing: QuickCleanScreen and the two models do.
//     QuickCleanView { model: AppModel }
ThemedControls {
    id: root

    property AppModel model: AppModel
    property QuickCleanModel quick: QuickCleanModel
    property QuickCleanExtrasModel extras: QuickCleanExtrasModel
    readonly property QuickCleanScreen screen: screenModel
    // The bar along the bottom edge (its rule included), which the outcome
    // banner floats above rather than covers.
    readonly property real bottomBarHeight: root.height - bottomBarRule.y


    QuickCleanScreen {
        id: screenModel
        objectName: "quickCleanScreen"
        quick: root.quick
        extras: root.extras
        appModel: root.model
        shown: root.visible
    }
    Component.onCompleted: screenModel.appear()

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
                spacing: 4
                KorvelText {
                    objectName: "title"
                    textStyle: "title2"
                    text: qsTr("Quick Clean")
                }
                KorvelText {
                    objectName: "subtitle"
                    Layout.fillWidth: true
                    textStyle: "callout"
                    text: qsTr("Common places where reclaimable data piles up. Items go to the Trash.")
                    wrapMode: Text.WordWrap
                    color: Korvel.colors.textSecondary
                }
            }
            SymbolButton {
                objectName: "rescanButton"
                Layout.alignment: Qt.AlignTop
                symbol: "arrow.clockwise"
                text: qsTr("Rescan")
                enabled: !screenModel.busyMeasuring
                onClicked: screenModel.rescan()
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Korvel.colors.separator }

        // --- The rows ---
        Flickable {
            id: list
            objectName: "list"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: card.height + 32
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Rectangle {
                id: card
                x: 16
                y: 16
                width: list.width - 32
                height: rows.implicitHeight + 8
                radius: 10
                color: Korvel.colors.surface
                border.width: Korvel.increasedContrast ? 1 : 0
                border.color: Korvel.colors.separator

                ColumnLayout {
                    id: rows
                    x: 14
                    y: 4
                    width: parent.width - 28
                    spacing: 0

                    Repeater {
                        objectName: "ruleRows"
                        model: root.quick.rows
                        delegate: ColumnLayout {
                            required property int index
                            required property var model
                            Layout.fillWidth: true
                            spacing: 0
                            Rectangle {
                                Layout.fillWidth: true
                                Layout.leftMargin: 28
                                implicitHeight: 1
                                visible: index > 0
                                color: Korvel.colors.separator
                            }
                            CleanupRow {
                                objectName: "rule_" + model.ruleId
                                Layout.fillWidth: true
                                quick: root.quick
                                ruleId: model.ruleId
                                title: model.title
                                detail: model.detail
                                reason: model.reason
                                symbol: model.symbol
                                showOnly: model.showOnly
                                isTrash: model.isTrash
                                markHelp: model.markHelp
                                checked: model.checked
                                checkEnabled: model.checkEnabled
                                measure: model.measure
                                sizeText: model.sizeText
                                countText: model.countText
                                revealEnabled: model.revealEnabled
                                expanded: model.expanded
                                disclosureEnabled: model.disclosureEnabled
                                items: model.items
                                moreText: model.moreText
                                appleCount: model.appleCount
                                appleText: model.appleText
                                appleSizeText: model.appleSizeText
                                appleItems: model.appleItems
                                emptyTrashEnabled: model.emptyTrashEnabled
                                bins: model.bins
                            }
                        }
                    }
                    QuickCleanExtraRows {
                        objectName: "extraRows"
                        Layout.fillWidth: true
                        extras: root.extras
                    }
                }
            }
        }
        Rectangle { id: bottomBarRule; Layout.fillWidth: true; implicitHeight: 1; color: Korvel.colors.separator }

        // --- Footer ---
        RowLayout {
            objectName: "footer"
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 12

            KorvelText {
                objectName: "amount"
                textStyle: "headline"
                tabularDigits: true
                text: qsTr("Selected: %1").arg(screenModel.amountText)
            }
            KorvelText {
                id: runningNote
                objectName: "runningNote"
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                visible: screenModel.showsRunningNote
                textStyle: "footnote"
                text: screenModel.runningNote
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                color: Korvel.colors.textSecondary
                HoverHandler { id: notePointer }
                ToolTip.visible: notePointer.hovered
                ToolTip.delay: 600
                ToolTip.text: qsTr("Caches of running apps are skipped. Quit & Clean quits them, cleans, then reopens them.")
            }
            KorvelButton {
                objectName: "quitAndCleanButton"
                visible: screenModel.showsRunningNote
                kind: "quiet"
                text: qsTr("Quit & Clean…")
                enabled: screenModel.canQuitAndClean
                onClicked: quitConfirmation.open()
            }
            Item { Layout.fillWidth: true }
            SoftCapsuleButton {
                id: moveButton
                objectName: "moveToTrashButton"
                prominence: "accent"
                size: "large"
                text: qsTr("Move to Trash…")
                Korvel.tint: CollectorStyle.systemRed(Korvel.dark)
                enabled: screenModel.canClean
                contentItem: Row {
                    spacing: 6
                    KorvelIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "trash"
                        pointSize: SoftButtons.fontSize(moveButton.size)
                        color: moveButton.foreground
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: moveButton.text
                        font: KorvelType.systemFont(SoftButtons.fontSize(moveButton.size), 500)
                        color: moveButton.foreground
                    }
                }
                onClicked: screenModel.clean()
            }
        }
    }

    ConfirmationPopup {
        id: quitConfirmation
        objectName: "quitConfirmation"
        title: screenModel.quitTitle
        message: qsTr("They're asked to quit (you can save first), their caches go to the Trash with the rest, and they reopen afterwards.")
        confirmText: qsTr("Quit & Clean")
        onConfirmed: screenModel.quitAndClean()
    }
}
