import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// One Developer Junk section: a check box for all it may sweep (or an eye
// when it is only reported), its symbol in its level's colour, title, badge
// and reason, a gauge of its size against the largest section, its size,
// and a button that opens it onto its items. Every value is a key of
// `section` (a row of the section list model, whose `entries` is the list
// model of its opened rows); every action goes to `rows`.
Item {
    id: root

    required property JunkSectionRows rows
    required property var section // a section row of `rows.groupRows`

    implicitHeight: column.implicitHeight
    Accessible.role: Accessible.ListItem
    Accessible.name: root.section.title + ", " + root.section.sizeText

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: Korvel.colors.textSecondary
        opacity: root.section.expanded ? 0.07 : 0
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        RowLayout {
            objectName: "head"
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            spacing: 10

            Item {
                implicitWidth: 16
                implicitHeight: 16
                CleanupCheckBox {
                    objectName: "sectionCheck"
                    anchors.centerIn: parent
                    visible: root.section.selectable
                    ticked: root.section.checked
                    Accessible.name: root.section.selectLabel
                    onToggled: on => root.rows.setSectionSelected(root.section.id, on)
                }
                KorvelIcon {
                    objectName: "reportOnlyMark"
                    anchors.centerIn: parent
                    visible: !root.section.selectable
                    symbol: "eye"
                    color: Korvel.colors.textSecondary
                    Accessible.name: qsTr("Report only")
                    HoverHandler { id: markPointer }
                    PlainToolTip { visible: markPointer.hovered; text: qsTr("Report only") }
                }
            }
            KorvelIcon {
                Layout.preferredWidth: 20
                symbol: root.section.symbol
                pointSize: 15
                color: root.section.levelColor
                Accessible.ignored: true
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                RowLayout {
                    spacing: 6
                    KorvelText {
                        objectName: "sectionTitle"
                        textStyle: "headline"
                        text: root.section.title
                        textFormat: Text.PlainText
                    }
                    DMTag {
                        text: root.section.levelTitle
                        symbol: root.section.levelSymbol
                        color: root.section.levelColor
                    }
                    DMTag {
                        objectName: "reportOnlyTag"
                        visible: root.section.showsReportOnlyTag
                        text: qsTr("Report only")
                        symbol: "doc.text.magnifyingglass"
                        color: Korvel.colors.textSecondary
                    }
                }
                KorvelText {
                    objectName: "sectionReason"
                    Layout.fillWidth: true
                    textStyle: "subheadline"
                    weight: Font.Medium
                    text: root.section.reason
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Korvel.colors.textSecondary
                    HoverHandler { id: reasonPointer }
                    PlainToolTip { visible: reasonPointer.hovered; text: root.section.reason }
                }
            }
            Item { Layout.minimumWidth: 8 }
            SizeGauge {
                objectName: "gauge"
                Layout.preferredWidth: 90
                Layout.preferredHeight: 6
                fraction: root.section.gaugeFraction
                color: root.section.levelColor
            }
            KorvelText {
                objectName: "sectionSize"
                Layout.preferredWidth: 84
                horizontalAlignment: Text.AlignRight
                textStyle: "title3"
                tabularDigits: true
                text: root.section.sizeText
            }
            SoftIconButton {
                objectName: "expand"
                symbol: "chevron.right"
                diameter: 24
                rotation: root.section.expanded ? 90 : 0
                Behavior on rotation { SpringAnimation { spring: 5; damping: 0.35 } }
                label: root.section.expandLabel
                enabled: root.section.expandable
                Accessible.name: root.section.expandLabel
                onClicked: root.rows.toggleExpanded(root.section.id)
            }
        }

        ColumnLayout {
            objectName: "items"
            Layout.fillWidth: true
            Layout.bottomMargin: visible ? 6 : 0
            visible: root.section.expanded
            spacing: 0
            Repeater {
                model: root.section.entries
                delegate: Loader {
                    id: entry
                    required property var model
                    Layout.fillWidth: true
                    sourceComponent: entry.model.kind === "item" ? itemRow : lineRow
                    Component {
                        id: itemRow
                        JunkItemRow { rows: root.rows; item: entry.model }
                    }
                    Component {
                        id: lineRow
                        KorvelText {
                            objectName: entry.model.kind === "header" ? "familyHeader" : "moreLine"
                            leftPadding: 46
                            topPadding: entry.model.kind === "header" ? 6 : 2
                            bottomPadding: 2
                            textStyle: "caption"
                            weight: entry.model.kind === "header" ? Font.DemiBold : Font.Normal
                            text: entry.model.text
                            color: Korvel.colors.textSecondary
                            Accessible.role: entry.model.kind === "header" ? Accessible.Heading : Accessible.StaticText
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        visible: !root.section.expanded
        anchors.left: parent.left
        anchors.leftMargin: 46
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Korvel.increasedContrast ? 1 : 0.5
        color: Korvel.colors.separator
    }
}
