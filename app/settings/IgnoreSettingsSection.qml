import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// "Not suggested": every "Don't Suggest Again" rule by cleaner, each with its
// minus to suggest the item again, and "Reset…" that clears them all after a
// question. It follows the store, so an item hidden meanwhile shows at once.
ColumnLayout {
    id: root

    property IgnoreSettingsModel model: IgnoreSettingsModel {}

    readonly property color secondary: Korvel.colors.textSecondary

    spacing: 6

    RowLayout {
        Layout.fillWidth: true

        KorvelText {
            text: qsTr("Not suggested")
            textStyle: "headline"
        }
        Item { Layout.fillWidth: true }
        SymbolButton {
            objectName: "resetIgnores"
            text: qsTr("Reset…")
            enabled: !root.model.isEmpty
            onClicked: root.model.confirmReset = true
        }
    }

    Rectangle {
        objectName: "ignoreBox"
        Layout.fillWidth: true
        implicitHeight: root.model.isEmpty ? 44 : Math.min(rules.implicitHeight, 120)
        radius: 8
        color: Qt.rgba(root.secondary.r, root.secondary.g, root.secondary.b, 0.07)
        clip: true

        Text {
            objectName: "ignoreHint"
            anchors.fill: parent
            visible: root.model.isEmpty
            text: qsTr("Use “Don't Suggest Again” on a cleaner's item to hide it here.")
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
            font: KorvelType.font("callout")
            color: root.secondary
        }

        Flickable {
            id: scroller
            objectName: "ignoreScroll"
            anchors.fill: parent
            visible: !root.model.isEmpty
            contentHeight: rules.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }

            Column {
                id: rules
                width: scroller.width
                bottomPadding: 4

                Repeater {
                    model: root.model.groups

                    Column {
                        id: group
                        required property var modelData
                        width: rules.width

                        KorvelText {
                            objectName: "ignoreGroupTitle"
                            x: 10
                            topPadding: 6
                            width: parent.width - 20
                            text: group.modelData.title
                            textStyle: "caption"
                            weight: Font.DemiBold
                            color: root.secondary
                        }
                        Repeater {
                            model: group.modelData.rules

                            RowLayout {
                                id: row
                                objectName: "ignoreRow"
                                required property var modelData
                                x: 10
                                width: group.width - 20
                                height: Math.max(implicitHeight, 20) + 8
                                spacing: 8

                                KorvelIcon {
                                    Layout.preferredWidth: 18
                                    symbol: row.modelData.symbol
                                    color: root.secondary
                                }
                                Text {
                                    objectName: "ignoreText"
                                    Layout.fillWidth: true
                                    text: row.modelData.shownText
                                    textFormat: Text.PlainText
                                    elide: Text.ElideMiddle
                                    maximumLineCount: 1
                                    font: KorvelType.font("body")
                                    color: Korvel.colors.text
                                    HoverHandler { id: textPointer }
                                    PlainToolTip { visible: textPointer.hovered; text: row.modelData.fullText }
                                }
                                ListRemoveButton {
                                    objectName: "suggestAgain"
                                    help: qsTr("Suggest again")
                                    accessibleName: row.modelData.accessibleName
                                    onClicked: root.model.suggestAgain(row.modelData.key)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    ConfirmationPopup {
        objectName: "resetConfirmation"
        shown: root.model.confirmReset
        title: qsTr("Suggest everything again?")
        message: qsTr("Every cleaner will list the items you hid again.")
        confirmText: qsTr("Reset")
        onConfirmed: root.model.resetAll()
        onClosed: root.model.confirmReset = false
    }
}
