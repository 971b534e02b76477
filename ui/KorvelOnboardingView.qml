import QtQuick
import KorvelUI

// The standard first-run flow in the shell: a welcome page, a permissions
// page and a closing page, filled from the content and the model. Escape
// finishes like the finish button. 640 × 480.
Item {
    id: view

    property KorvelOnboardingModel model
    property KorvelOnboardingContent content
    signal finished()

    readonly property int pendingActionCount: model ? model.pendingActionCount : 0

    width: KorvelOnboarding.preferredSize.width
    height: KorvelOnboarding.preferredSize.height
    implicitWidth: width
    implicitHeight: height

    KorvelOnboardingShell {
        id: shell
        objectName: "onboardingShell"
        anchors.fill: parent
        page: view.model ? view.model.page : 0
        pageCount: 3
        finishTitle: qsTr("Start Using %1").arg(view.content ? view.content.appName : "")
        continueIsPrimary: KorvelOnboarding.continueIsPrimary(view.model !== null && view.model.page === 1,
                                                              view.pendingActionCount)
        onPageRequested: (page) => { if (view.model) view.model.page = page }
        onFinished: view.finished()
        pageDelegate: Item {
            property int pageIndex: -1
            Loader {
                anchors.fill: parent
                sourceComponent: parent.pageIndex === 0 ? welcomePage
                               : parent.pageIndex === 1 ? permissionsPage
                               : parent.pageIndex > 1 ? closingPage : null
            }
        }
    }

    Component {
        id: welcomePage
        Column {
            objectName: "welcomePage"
            spacing: 14

            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: picture.item ? picture.item.width : 96
                height: picture.item ? picture.item.height : 96
                Accessible.ignored: true
                Loader {
                    id: picture
                    objectName: "welcomePicture"
                    sourceComponent: view.content && view.content.illustration ? view.content.illustration : appIcon
                }
                Component {
                    id: appIcon
                    KorvelApplicationIcon { objectName: "applicationIcon"; width: 96; height: 96 }
                }
            }
            Text {
                objectName: "welcomeTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("Welcome to %1").arg(view.content ? view.content.appName : "")
                textFormat: Text.PlainText
                font: KorvelType.systemFont(26, Font.DemiBold)
                color: Korvel.colors.text
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "tagline"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: view.content ? view.content.tagline : ""
                textFormat: Text.PlainText
                font: KorvelType.systemFont(15)
                color: KorvelOnboardingTheme.secondaryText
                wrapMode: Text.Wrap
            }
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: highlights.width
                height: highlights.height + 10
                Column {
                    id: highlights
                    objectName: "highlights"
                    y: 10
                    width: Math.min(440, view.width - 80)
                    spacing: 12
                    Repeater {
                        model: view.content ? view.content.highlightRows : []
                        delegate: Item {
                            id: highlight
                            required property var modelData
                            readonly property bool tiled: KorvelOnboardingTheme.hasIconTile
                            width: highlights.width
                            height: Math.max(icon.height, line.height)
                            Accessible.role: Accessible.StaticText
                            Accessible.name: modelData.text

                            OnboardingIcon {
                                id: icon
                                systemImage: highlight.modelData.systemImage
                                pointSize: 20
                                size: 28
                                // On the tile's centre line, else on the first line of text.
                                y: highlight.tiled ? (highlight.height - height) / 2
                                                   : Math.max(0, line.firstLineHeight / 2 - height / 2)
                            }
                            Text {
                                id: line
                                readonly property real firstLineHeight: lineCount > 0 ? contentHeight / lineCount : 0
                                x: icon.width + 12
                                y: highlight.tiled ? (highlight.height - height) / 2
                                                   : Math.max(0, icon.height / 2 - firstLineHeight / 2)
                                width: parent.width - x
                                text: highlight.modelData.text
                                textFormat: Text.PlainText
                                font: KorvelType.systemFont(13)
                                color: Korvel.colors.text
                                wrapMode: Text.Wrap
                                Accessible.ignored: true
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: permissionsPage
        Column {
            objectName: "permissionsPage"
            spacing: 14

            Text {
                objectName: "permissionsTitle"
                width: parent.width
                text: qsTr("Permissions")
                font: KorvelType.systemFont(20, Font.DemiBold)
                color: Korvel.colors.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "permissionsIntro"
                width: parent.width
                text: view.content ? view.content.permissionsIntro : ""
                textFormat: Text.PlainText
                font: KorvelType.systemFont(13)
                color: KorvelOnboardingTheme.secondaryText
                wrapMode: Text.Wrap
                lineHeight: 1.1
            }
            Rectangle {
                objectName: "permissionsCard"
                width: parent.width
                height: rows.height
                radius: KorvelOnboardingTheme.cardRadius
                color: KorvelOnboardingTheme.cardFill
                border.width: KorvelOnboardingTheme.hairline
                border.color: KorvelOnboardingTheme.cardBorder
                antialiasing: true

                Column {
                    id: rows
                    width: parent.width
                    Repeater {
                        model: view.model ? view.model.permissions : []
                        delegate: Column {
                            required property var modelData
                            required property int index
                            width: rows.width
                            OnboardingSeparator {
                                visible: index > 0
                                width: parent.width
                                height: visible ? implicitHeight : 0
                            }
                            PermissionRow {
                                objectName: "permission-" + modelData.id
                                width: parent.width
                                height: implicitHeight
                                permission: modelData
                                model: view.model
                            }
                        }
                    }
                }
            }
            Row {
                objectName: "tip"
                visible: view.content !== null && view.content.tip !== ""
                width: parent.width
                spacing: 8
                Accessible.role: Accessible.StaticText
                Accessible.name: view.content ? view.content.tip : ""
                KorvelIcon {
                    id: bulb
                    symbol: "lightbulb"
                    pointSize: 12
                    color: KorvelOnboardingTheme.tipIcon
                    y: tipText.lineCount > 0 ? (tipText.contentHeight / tipText.lineCount - height) / 2 : 0
                }
                Text {
                    id: tipText
                    width: parent.width - bulb.width - 8
                    text: view.content ? view.content.tip : ""
                    textFormat: Text.PlainText
                    font: KorvelType.systemFont(12)
                    color: KorvelOnboardingTheme.secondaryText
                    wrapMode: Text.Wrap
                    Accessible.ignored: true
                }
            }
        }
    }

    Component {
        id: closingPage
        Item {
            objectName: "closingPage"
            Column {
                anchors.centerIn: parent
                width: parent.width
                spacing: 14
                KorvelIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    symbol: "checkmark.circle"
                    pointSize: 43
                    color: KorvelOnboardingTheme.icon
                }
                Text {
                    objectName: "closingTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("You’re All Set")
                    font: KorvelType.systemFont(26, Font.DemiBold)
                    color: Korvel.colors.text
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    objectName: "closingMessage"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(440, parent.width)
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("%1 is ready when you are. This window is always a click away in the Help menu.")
                          .arg(view.content ? view.content.appName : "")
                    textFormat: Text.PlainText
                    font: KorvelType.systemFont(15)
                    color: KorvelOnboardingTheme.secondaryText
                    wrapMode: Text.Wrap
                    lineHeight: 1.1
                }
                Item {
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: accessory.active
                    width: accessory.width
                    height: accessory.height + 2 // 16 above it: the column's 14 and these
                    Loader {
                        id: accessory
                        objectName: "finalPageAccessory"
                        y: 2
                        active: view.content !== null && view.content.finalPageAccessory !== null
                        sourceComponent: view.content ? view.content.finalPageAccessory : null
                    }
                }
            }
        }
    }
}
