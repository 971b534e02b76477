import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// What the last operation on the Trash did, floating near the bottom of the
// detail area: its summary, a note, the failures, the way to its log, the
// follow-up actions and a close button. It hides itself after ten seconds
// nobody spent looking at it, unless something failed.
Item {
    id: root

    required property var app
    readonly property alias banner: banner

    readonly property bool dark: Korvel.dark
    readonly property color secondary: Korvel.colors.textSecondary

    implicitWidth: presence.implicitWidth
    implicitHeight: presence.implicitHeight

    OutcomeBannerModel {
        id: banner
        app: root.app
    }

    // Comes in on the design's appear spring from 0.96, goes on its dismiss
    // ease-out to 0.97; fades alone under Reduce Motion.
    SoftPresence {
        id: presence
        objectName: "presence"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        shown: banner.shown

        // The pointer resting on the banner or its outer margins (36 below,
        // 16 on each side) holds the countdown; elsewhere it does not.
        Item {
            id: hoverRegion
            objectName: "hoverRegion"
            implicitWidth: Math.min(panel.implicitWidth, 640, root.width - 32) + 32
            implicitHeight: panel.implicitHeight + 36

            HoverHandler {
                onHoveredChanged: banner.hovering = hovered
            }

            SoftGlassPanel {
                id: panel
                objectName: "panel"
                x: 16
                width: hoverRegion.width - 32
                radius: 18
                elevation: "floating"
                material: "regular"
                leftPadding: 14
                rightPadding: 14
                topPadding: 10
                bottomPadding: 10
                Accessible.role: Accessible.Grouping

                RowLayout {
                    spacing: 12

                    KorvelIcon {
                        objectName: "status"
                        symbol: banner.succeeded ? "checkmark.circle.fill" : "exclamationmark.triangle.fill"
                        pointSize: 15
                        color: banner.succeeded ? CollectorStyle.systemGreen(root.dark) : CollectorStyle.systemOrange(root.dark)
                    }

                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Layout.maximumWidth: 380

                        Text {
                            objectName: "summary"
                            Layout.fillWidth: true
                            text: banner.summary
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font: CollectorStyle.font("callout", 500)
                            color: Korvel.colors.text
                        }
                        Text {
                            objectName: "note"
                            visible: banner.note !== ""
                            Layout.fillWidth: true
                            text: banner.note
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font: KorvelType.font("footnote")
                            color: root.secondary
                        }
                        RowLayout {
                            visible: banner.showsViewLog || !banner.succeeded
                            spacing: 12

                            LinkButton {
                                id: failuresLink
                                objectName: "failures"
                                visible: !banner.succeeded
                                text: banner.failureHeading
                                onClicked: banner.showsFailures = true

                                Popup {
                                    id: failurePopup
                                    objectName: "failurePopup"
                                    y: failuresLink.height + 4
                                    padding: 0
                                    visible: banner.showsFailures
                                    onClosed: banner.showsFailures = false
                                    background: Rectangle {
                                        radius: 10
                                        color: Korvel.colors.elevated
                                        border.width: 1
                                        border.color: Korvel.colors.separator
                                    }
                                    FailureList { failures: banner.failures }
                                }
                            }
                            LinkButton {
                                id: logLink
                                objectName: "viewLog"
                                visible: banner.showsViewLog
                                text: qsTr("View Log")
                                help: qsTr("Every item, where it went and why anything was skipped")
                                onClicked: banner.viewLog()
                            }
                        }
                    }

                    RowLayout {
                        spacing: 6
                        Korvel.tint: CollectorStyle.sweepTint(Korvel.increasedContrast)

                        SoftCapsuleButton {
                            objectName: "undo"
                            visible: banner.showsUndo
                            prominence: "secondary"
                            size: "small"
                            text: qsTr("Undo")
                            enabled: banner.trashIdle
                            ToolTip.visible: hovered
                            ToolTip.delay: 600
                            ToolTip.text: MenuShortcuts.helpText(qsTr("Put these items back where they were"), MenuShortcuts.undo)
                            onClicked: banner.undo()
                        }
                        SoftCapsuleButton {
                            objectName: "showInTrash"
                            visible: banner.showsTrashActions
                            prominence: "secondary"
                            size: "small"
                            text: qsTr("Show in Trash")
                            onClicked: banner.showInTrash()
                        }
                        SoftCapsuleButton {
                            objectName: "emptyTrash"
                            visible: banner.showsTrashActions
                            prominence: "accent"
                            size: "small"
                            text: qsTr("Empty Trash…")
                            enabled: banner.trashIdle
                            onClicked: banner.emptyTrash()
                        }
                        SoftCapsuleButton {
                            objectName: "rescan"
                            visible: banner.showsRescan
                            prominence: "secondary"
                            size: "small"
                            text: qsTr("Rescan")
                            onClicked: banner.rescan()
                        }
                    }

                    SoftIconButton {
                        objectName: "dismiss"
                        symbol: "xmark"
                        label: qsTr("Dismiss")
                        diameter: 24
                        onClicked: banner.dismiss()
                    }
                }
            }
        }
    }

    // The log of the outcome's cleanup, once "View Log" has found it.
    SheetPopup {
        id: logSheet
        objectName: "logSheet"
        shown: banner.shown && banner.history !== null && banner.history.hasPresentedLog
        onClosed: if (banner.history) banner.history.clearPresentedLog()

        Loader {
            active: logSheet.visible
            focus: true
            sourceComponent: CleanupLogSheet {
                history: banner.history
                log: banner.history.presentedLog
                onDismissed: logSheet.close()
            }
        }
    }
}
