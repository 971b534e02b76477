import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI

// A gallery of every SoftGlass component with sample content, for looking at
// them together in either scheme. Nothing in the application shows it.
Rectangle {
    id: root

    property string segment: "Day"
    property string note: ""
    property bool showsCard: true
    readonly property string contactName: qsTr("Mira")

    implicitWidth: 640
    implicitHeight: 760
    color: SoftGlass.catalogBackdrop(Korvel.dark)

    component SectionTitle: Text {
        font: KorvelType.systemFont(11, 500)
        color: Korvel.colors.textSecondary
    }
    component CatalogIconButton: SoftIconButton {
        diameter: 28
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        contentHeight: sections.implicitHeight + 64
        ScrollBar.vertical.policy: ScrollBar.AlwaysOn

        ColumnLayout {
            id: sections
            x: 32
            y: 32
            spacing: 24

            ColumnLayout {
                spacing: 8
                SectionTitle { text: "Panel · softGlassPanel(radius: 28, elevation: .floating) + SoftInputDock(surface: .inset)" }

                SoftGlassPanel {
                    objectName: "chatPanel"
                    Layout.preferredWidth: 344
                    radius: 28
                    elevation: "floating"
                    padding: 12

                    ColumnLayout {
                        spacing: 12

                        RowLayout {
                            spacing: 10
                            Rectangle { implicitWidth: 28; implicitHeight: 28; radius: 14; color: Qt.rgba(0.5, 0.5, 0.5, 0.4) }
                            ColumnLayout {
                                spacing: 0
                                Text { text: root.contactName; font: KorvelType.systemFont(13, 600); color: Korvel.colors.text }
                                Row {
                                    spacing: 5
                                    Rectangle {
                                        objectName: "onlineDot"
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 6; height: 6; radius: 3
                                        color: SoftGlass.green(Korvel.dark)
                                    }
                                    Text { text: qsTr("Active now"); font: KorvelType.systemFont(11, 400); color: Korvel.colors.textSecondary }
                                }
                            }
                            Item { Layout.fillWidth: true }
                            CatalogIconButton { symbol: "arrow.up.left.and.arrow.down.right"; label: "Open window" }
                        }
                        Text {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            text: qsTr("Today 9:41")
                            font: KorvelType.systemFont(12, 500)
                            color: Korvel.colors.textTertiary
                        }
                        SoftCard {
                            Layout.fillWidth: true
                            radius: 20
                            padding: 0
                            elevation: "card"
                            Rectangle { implicitHeight: 120; radius: 20; color: Qt.rgba(0.5, 0.5, 0.5, 0.25) }
                        }
                        SoftInputDock {
                            objectName: "dock"
                            Layout.fillWidth: true
                            surface: "inset"
                            radius: 18
                            placeholder: "Note to " + root.contactName + "\u2026"
                            onTextChanged: root.note = text
                            leading: [
                                CatalogIconButton { symbol: "waveform"; label: "Voice note" },
                                CatalogIconButton { symbol: "record.circle"; label: "Record" },
                                CatalogIconButton { symbol: "plus"; label: "Attach" },
                                CatalogIconButton { symbol: "video"; label: "Video" }
                            ]
                            trailing: [
                                SoftCapsuleButton { text: qsTr("Drop"); prominence: "secondary"; keycap: "\u21A9" }
                            ]
                        }
                    }
                }
            }

            ColumnLayout {
                spacing: 8
                SectionTitle { text: "Buttons · softCapsule / softIcon" }
                Row {
                    spacing: 8
                    SoftCapsuleButton { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Primary") }
                    SoftCapsuleButton { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Accent"); prominence: "accent" }
                    SoftCapsuleButton { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Drop"); prominence: "secondary"; keycap: "\u21A9" }
                    SoftCapsuleButton { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Large"); size: "large" }
                    SoftCapsuleButton {
                        objectName: "disabledButton"
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Disabled"); prominence: "secondary"; enabled: false
                    }
                    CatalogIconButton { anchors.verticalCenter: parent.verticalCenter; symbol: "gearshape"; label: "Settings" }
                    SoftIconButton {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "square.and.arrow.up"
                        label: qsTr("Share")
                        showsHelp: false
                        cornerRadius: 8
                        showsRestingFill: true
                    }
                }
            }

            ColumnLayout {
                spacing: 8
                SectionTitle { text: "Segmented · SoftSegmented" }
                SoftSegmented {
                    objectName: "segmented"
                    options: ["Day", "Week", "Month"]
                    selection: root.segment
                    onActivated: option => root.segment = option
                }
            }

            ColumnLayout {
                spacing: 8
                SectionTitle { text: "Bar · softGlassPanel(radius: 22) in SoftGlassGroup" }
                SoftGlassGroup {
                    SoftGlassPanel {
                        radius: 22
                        elevation: "panel"
                        leftPadding: 8
                        rightPadding: 8
                        topPadding: 6
                        bottomPadding: 6

                        RowLayout {
                            spacing: 4
                            CatalogIconButton { symbol: "rectangle.dashed"; label: "Area" }
                            CatalogIconButton { symbol: "macwindow"; label: "Window" }
                            CatalogIconButton { symbol: "display"; label: "Screen" }
                            Rectangle { implicitWidth: 1; implicitHeight: 16; color: Korvel.colors.separator }
                            SoftCapsuleButton { text: qsTr("Capture"); prominence: "accent"; size: "small" }
                        }
                    }
                }
            }

            ColumnLayout {
                spacing: 8
                SectionTitle { text: "Card · softGlassCard() + softHover() + softAppear(delay:)" }
                Row {
                    spacing: 12
                    Repeater {
                        model: 3

                        SoftAppear {
                            required property int index
                            objectName: "cardAppear" + index
                            delay: index * SoftGlass.motion.stagger

                            SoftHover {
                                effect: "lift"
                                liftScale: 1.02

                                SoftCard {
                                    radius: 16
                                    padding: 12
                                    ColumnLayout {
                                        width: 150
                                        spacing: 4
                                        Text {
                                            Layout.preferredWidth: 150
                                            text: qsTr("Card %1").arg(index + 1)
                                            font: KorvelType.systemFont(13, 600)
                                            color: Korvel.colors.text
                                        }
                                        Text {
                                            Layout.preferredWidth: 150
                                            text: qsTr("Hairline, tight shadow")
                                            font: KorvelType.systemFont(11, 400)
                                            color: Korvel.colors.textSecondary
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            ColumnLayout {
                spacing: 8
                SectionTitle { text: "Transition · .softAppear(reduceMotion:)" }
                Item {
                    implicitWidth: transition.implicitWidth
                    implicitHeight: 110

                    ColumnLayout {
                        id: transition
                        spacing: 8
                        SoftCapsuleButton {
                            objectName: "toggleButton"
                            text: root.showsCard ? qsTr("Hide") : qsTr("Show")
                            prominence: "secondary"
                            size: "small"
                            onClicked: root.showsCard = !root.showsCard
                        }
                        SoftPresence {
                            objectName: "popover"
                            shown: root.showsCard
                            SoftGlassPanel {
                                radius: 22
                                elevation: "floating"
                                padding: 16
                                Text { text: qsTr("Popover-like panel"); font: KorvelType.font("body"); color: Korvel.colors.text }
                            }
                        }
                    }
                }
            }
        }
    }
}
