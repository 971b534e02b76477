import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// Developer Junk: the total found and how much of it can be swept, the
// spectrum of the groups and a refresh button; the groups with their section
// rows, the places with nothing to clean and the simulator note; and a bar
// with the selection's count, Add to Collector and Sweep. The screen decides
// nothing: DeveloperJunkScreen and the model do.
//     DeveloperJunkView { model: AppModel }
ThemedControls {
    id: root

    property AppModel model: AppModel
    property DeveloperJunkModel junk: DeveloperJunkModel
    readonly property DeveloperJunkScreen screen: screenModel
    // The bar along the bottom edge (its rule included), which the outcome
    // banner floats above rather than covers.
    readonly property real bottomBarHeight: root.height - bottomBarRule.y

    DeveloperJunkScreen {
        id: screenModel
        objectName: "developerJunkScreen"
        junk: root.junk
        app: root.model
    }
    Component.onCompleted: screenModel.appear()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // --- Header ---
        RowLayout {
            objectName: "header"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 16

            ColumnLayout {
                spacing: 2
                KorvelText {
                    textStyle: "headline"
                    text: qsTr("Developer Junk")
                    color: Korvel.colors.textSecondary
                }
                Text {
                    objectName: "total"
                    font: KorvelType.systemFont(32, 700)
                    text: screenModel.totalText
                    color: Korvel.colors.text
                }
                KorvelText {
                    objectName: "sweepable"
                    textStyle: "subheadline"
                    weight: Font.Medium
                    text: screenModel.sweepableText
                    color: Korvel.colors.textSecondary
                }
            }
            JunkSpectrum {
                objectName: "spectrum"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                model: screenModel.spectrum
            }
            KorvelSpinner {
                objectName: "progress"
                visible: root.junk.loading
                running: visible
                padding: 0 // the whole 18 points for the ring, not a speck in the middle
                implicitWidth: 18
                implicitHeight: 18
            }
            SoftIconButton {
                objectName: "refresh"
                symbol: "arrow.clockwise"
                diameter: 26
                label: qsTr("Measure again")
                Accessible.name: qsTr("Refresh")
                enabled: !root.junk.loading
                onClicked: screenModel.refresh()
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Korvel.colors.separator }

        // --- The groups ---
        Flickable {
            id: list
            objectName: "list"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.junk.hasLoaded
            clip: true
            contentWidth: width
            contentHeight: body.implicitHeight + 36
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: body
                x: 18
                y: 18
                width: list.width - 36
                spacing: 18

                // Rows stay across a change of the selection or of what is
                // open: only the values that changed are told to them.
                Repeater {
                    objectName: "groups"
                    model: screenModel.rows.groupRows
                    delegate: ColumnLayout {
                        id: group
                        required property var model
                        objectName: "group-" + group.model.id
                        Layout.fillWidth: true
                        spacing: 6
                        KorvelText {
                            textStyle: "sectionLabel"
                            text: group.model.title
                            color: Korvel.colors.textSecondary
                            Accessible.role: Accessible.Heading
                        }
                        Repeater {
                            model: group.model.sections
                            delegate: JunkSectionRow {
                                required property var model
                                objectName: "section-" + model.id
                                Layout.fillWidth: true
                                rows: screenModel.rows
                                section: model
                            }
                        }
                    }
                }
                KorvelText {
                    objectName: "emptyLine"
                    visible: screenModel.emptyText !== ""
                    textStyle: "subheadline"
                    weight: Font.Medium
                    text: screenModel.emptyText
                    color: Korvel.colors.textSecondary
                    HoverHandler { id: emptyPointer }
                    PlainToolTip { visible: emptyPointer.hovered; text: screenModel.emptyTitles }
                }
                RowLayout {
                    objectName: "simulatorNote"
                    visible: root.junk.simulatorNote !== ""
                    spacing: 6
                    KorvelIcon {
                        symbol: "info.circle"
                        color: Korvel.colors.textSecondary
                    }
                    KorvelText {
                        Layout.fillWidth: true
                        textStyle: "subheadline"
                        weight: Font.Medium
                        text: root.junk.simulatorNote
                        wrapMode: Text.WordWrap
                        color: Korvel.colors.textSecondary
                    }
                }
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !root.junk.hasLoaded
        }

        Rectangle { id: bottomBarRule; Layout.fillWidth: true; implicitHeight: 1; color: Korvel.colors.separator }

        // --- Action bar ---
        RowLayout {
            objectName: "actionBar"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            spacing: 12

            KorvelText {
                objectName: "selectedCount"
                textStyle: "callout"
                weight: Font.Medium
                text: screenModel.selectedText
                color: Korvel.colors.textSecondary
            }
            Item { Layout.fillWidth: true }
            KorvelButton {
                objectName: "collectButton"
                kind: "quiet"
                text: qsTr("Add to Collector")
                enabled: screenModel.canCollect
                onClicked: screenModel.collect()
            }
            SoftCapsuleButton {
                id: sweepButton
                objectName: "sweepButton"
                prominence: "accent"
                size: "large"
                text: screenModel.sweepLabel
                Korvel.tint: CollectorStyle.sweepTint(Korvel.increasedContrast)
                enabled: screenModel.canSweep
                onClicked: screenModel.sweep()
                contentItem: Row {
                    spacing: 6
                    KorvelIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "wind"
                        pointSize: SoftButtons.fontSize(sweepButton.size)
                        color: sweepButton.foreground
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: sweepButton.text
                        font: KorvelType.systemFont(SoftButtons.fontSize(sweepButton.size), 500)
                        color: sweepButton.foreground
                    }
                }
            }
        }
    }
}
