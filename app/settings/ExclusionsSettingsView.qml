import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// The Exclusions tab: the two common exclusions to switch on and off, the
// user's own folders and name patterns (typed, chosen or dropped on the
// list), and the "Don't Suggest Again" list below. Every change is saved at
// once; scans made already are not redone.
ThemedControls {
    id: root

    property ExclusionsSettingsModel model: ExclusionsSettingsModel {}
    property alias ignoreModel: ignores.model

    readonly property color secondary: Korvel.colors.textSecondary

    implicitWidth: 520
    implicitHeight: Math.max(500, body.implicitHeight + 40)

    ColumnLayout {
        id: body
        anchors.fill: parent
        anchors.margins: 20
        spacing: 14

        Text {
            objectName: "exclusionsIntro"
            Layout.fillWidth: true
            text: qsTr("Skipped by scans, Duplicates and Large & Old Files.")
            wrapMode: Text.WordWrap
            font: KorvelType.font("callout")
            color: root.secondary
            HoverHandler { id: introPointer }
            PlainToolTip {
                visible: introPointer.hovered
                text: qsTr("A folder you pick to scan is always scanned, even if it's excluded. Rescan to apply changes to the Disk Map.")
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6

            KorvelText { text: qsTr("Common"); textStyle: "headline" }
            Repeater {
                model: root.model.commonRules

                RowLayout {
                    id: common
                    objectName: "commonRule"
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 8

                    CleanupCheckBox {
                        objectName: "commonCheck"
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 1
                        ticked: common.modelData.enabled
                        Accessible.name: common.modelData.value
                        onToggled: on => root.model.setRuleEnabled(common.modelData.key, on)
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 1
                        KorvelText {
                            text: common.modelData.value
                            textFormat: Text.PlainText
                            textStyle: "mono"
                        }
                        KorvelText {
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: common.modelData.description
                            textStyle: "footnote"
                            wrapMode: Text.WordWrap
                            color: root.secondary
                        }
                        TapHandler { onTapped: root.model.setRuleEnabled(common.modelData.key, !common.modelData.enabled) }
                    }
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6

            KorvelText { text: qsTr("Your exclusions"); textStyle: "headline" }

            Rectangle {
                id: box
                objectName: "exclusionsBox"
                Layout.fillWidth: true
                implicitHeight: root.model.customRules.length === 0 ? 56 : rows.implicitHeight
                radius: 8
                color: drop.containsDrag
                    ? Qt.rgba(Korvel.accent.dark.r, Korvel.accent.dark.g, Korvel.accent.dark.b, 0.14)
                    : Qt.rgba(root.secondary.r, root.secondary.g, root.secondary.b, 0.07)
                border.width: drop.containsDrag ? 1.5 : 0
                border.color: Korvel.accent.dark

                Text {
                    objectName: "exclusionsEmpty"
                    anchors.fill: parent
                    visible: root.model.customRules.length === 0
                    text: qsTr("No folders or patterns yet.")
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font: KorvelType.font("body")
                    color: root.secondary
                }

                Column {
                    id: rows
                    width: parent.width

                    Repeater {
                        model: root.model.customRules

                        Item {
                            id: rule
                            objectName: "customRule"
                            required property var modelData
                            required property int index
                            width: rows.width
                            height: line.implicitHeight + 10

                            RowLayout {
                                id: line
                                anchors.fill: parent
                                anchors.leftMargin: 10
                                anchors.rightMargin: 10
                                anchors.topMargin: 5
                                anchors.bottomMargin: 5
                                spacing: 8

                                CleanupCheckBox {
                                    objectName: "ruleCheck"
                                    ticked: rule.modelData.enabled
                                    Accessible.name: rule.modelData.accessibleName
                                    onToggled: on => root.model.setRuleEnabled(rule.modelData.key, on)
                                    HoverHandler { id: checkPointer }
                                    PlainToolTip { visible: checkPointer.hovered; text: rule.modelData.toggleHelp }
                                }
                                KorvelIcon {
                                    Layout.preferredWidth: 18
                                    symbol: rule.modelData.isFolder ? "folder.fill" : "textformat.abc"
                                    color: rule.modelData.isFolder ? Korvel.accent.dark : root.secondary
                                }
                                KorvelText {
                                    objectName: "ruleValue"
                                    Layout.fillWidth: true
                                    text: rule.modelData.value
                                    textFormat: Text.PlainText
                                    textStyle: rule.modelData.isFolder ? "body" : "mono"
                                    elide: Text.ElideMiddle
                                    maximumLineCount: 1
                                    HoverHandler { id: valuePointer }
                                    PlainToolTip { visible: valuePointer.hovered; text: rule.modelData.value }
                                }
                                KorvelText {
                                    text: rule.modelData.kindText
                                    textStyle: "footnote"
                                    color: root.secondary
                                }
                                ListRemoveButton {
                                    objectName: "removeRule"
                                    help: qsTr("Remove from the list")
                                    accessibleName: rule.modelData.removeName
                                    onClicked: root.model.removeRule(rule.modelData.key)
                                }
                            }
                            Rectangle {
                                anchors.bottom: parent.bottom
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.leftMargin: 10
                                anchors.rightMargin: 10
                                height: 1
                                visible: rule.index < root.model.customRules.length - 1
                                color: Korvel.colors.separator
                            }
                        }
                    }
                }

                DropArea {
                    id: drop
                    objectName: "exclusionsDrop"
                    anchors.fill: parent
                    keys: ["text/uri-list"]
                    onDropped: event => {
                        event.accepted = root.model.addDroppedFolders(event.urls)
                        if (event.accepted)
                            event.acceptProposedAction()
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                TextField {
                    id: field
                    objectName: "patternField"
                    Layout.preferredWidth: 220
                    Layout.maximumWidth: 220
                    Layout.preferredHeight: 24
                    text: root.model.newPattern
                    onTextEdited: root.model.newPattern = text
                    placeholderText: qsTr("Name or pattern, e.g. *.iso")
                    font: KorvelType.font("body")
                    color: Korvel.colors.text
                    placeholderTextColor: Korvel.colors.textTertiary
                    selectByMouse: true
                    background: Rectangle {
                        radius: 5
                        color: Korvel.colors.background
                        border.width: field.activeFocus ? 2 : 1
                        border.color: field.activeFocus ? Korvel.tint : Korvel.colors.separator
                    }
                    Keys.onReturnPressed: root.model.addPattern()
                    Keys.onEnterPressed: root.model.addPattern()
                    HoverHandler { id: fieldPointer }
                    PlainToolTip {
                        visible: fieldPointer.hovered && !field.activeFocus
                        text: qsTr("Matches any file or folder name (not case-sensitive); * matches any run of characters and ? a single character.")
                    }
                }
                SymbolButton {
                    objectName: "addPattern"
                    text: qsTr("Add Pattern")
                    enabled: root.model.canAddPattern
                    onClicked: root.model.addPattern()
                }
                Item { Layout.fillWidth: true }
                SymbolButton {
                    objectName: "addFolder"
                    symbol: "folder.badge.plus"
                    text: qsTr("Add Folder…")
                    onClicked: root.model.chooseFolders(root.Window.window)
                }
            }

            KorvelText {
                objectName: "patternError"
                Layout.fillWidth: true
                visible: root.model.patternError !== ""
                text: root.model.patternError
                textFormat: Text.PlainText
                textStyle: "footnote"
                wrapMode: Text.WordWrap
                color: AppColors.red
            }
        }

        IgnoreSettingsSection {
            id: ignores
            Layout.fillWidth: true
        }

        Item { Layout.fillHeight: true }
    }
}
