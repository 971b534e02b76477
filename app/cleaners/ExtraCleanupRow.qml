import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// One extra Quick Clean row (installers, old crash reports, broken
// preferences, deleted users): a check box for all its items (a mark for a
// row only shown), its symbol, title and explanation, what it found, and a
// button that opens it onto its items, each with a check box of its own.
// Every value is a role of the row in `extras`; every action goes there.
Item {
    id: root

    required property QuickCleanExtrasModel extras
    // The row's roles.
    required property string row
    required property string title
    required property string subtitle
    required property string symbol
    required property bool isInfo
    required property bool showsReviewTag
    required property int checkState
    required property bool checkEnabled
    required property string status
    required property string sizeText
    required property string countText
    required property bool expanded
    required property bool disclosureEnabled
    required property bool showsList
    required property var items
    required property string moreText

    implicitHeight: column.implicitHeight + 12
    Accessible.role: Accessible.ListItem
    Accessible.name: root.title

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 6
        spacing: 6

        RowLayout {
            objectName: "head"
            Layout.fillWidth: true
            spacing: 12

            Item {
                implicitWidth: 16
                implicitHeight: 16
                CleanupCheckBox {
                    objectName: "check"
                    anchors.centerIn: parent
                    visible: !root.isInfo
                    // Some chosen shows as on; a click then clears them all.
                    ticked: root.checkState !== 0
                    enabled: root.checkEnabled
                    Accessible.name: qsTr("Clean %1").arg(root.title)
                    HoverHandler { id: checkPointer }
                    ToolTip.visible: checkPointer.hovered
                    ToolTip.delay: 800
                    ToolTip.text: qsTr("Include in clean-up")
                    onToggled: on => root.extras.setAll(on, root.row)
                }
                KorvelIcon {
                    anchors.centerIn: parent
                    visible: root.isInfo
                    symbol: "eye"
                    color: Korvel.colors.textSecondary
                    HoverHandler { id: markPointer }
                    ToolTip.visible: markPointer.hovered
                    ToolTip.delay: 800
                    ToolTip.text: qsTr("Shown for information only")
                }
            }
            KorvelIcon {
                Layout.preferredWidth: 26
                symbol: root.symbol
                pointSize: 16
                color: Korvel.accent.dark
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                RowLayout {
                    spacing: 6
                    KorvelText {
                        objectName: "title"
                        textStyle: "headline"
                        text: root.title
                    }
                    DMTag {
                        objectName: "reviewTag"
                        visible: root.showsReviewTag
                        text: SafetyLabels.badge("review").title
                        symbol: "eye.fill"
                        color: SafetyLabels.badge("review").color
                    }
                }
                KorvelText {
                    objectName: "subtitle"
                    Layout.fillWidth: true
                    textStyle: "footnote"
                    text: root.subtitle
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Korvel.colors.textSecondary
                    HoverHandler { id: subtitlePointer }
                    ToolTip.visible: subtitlePointer.hovered && parent.width < implicitWidth
                    ToolTip.delay: 800
                    ToolTip.text: root.subtitle
                }
            }
            ColumnLayout {
                objectName: "status"
                spacing: 1
                KorvelSpinner {
                    objectName: "progress"
                    Layout.alignment: Qt.AlignRight
                    visible: root.status === "loading"
                    running: visible
                    implicitWidth: 22
                    implicitHeight: 22
                }
                KorvelText {
                    objectName: "none"
                    Layout.alignment: Qt.AlignRight
                    visible: root.status === "none"
                    text: qsTr("None")
                    color: Korvel.colors.textSecondary
                }
                KorvelText {
                    objectName: "size"
                    Layout.alignment: Qt.AlignRight
                    visible: root.status === "size"
                    textStyle: "headline"
                    tabularDigits: true
                    text: root.sizeText
                }
                KorvelText {
                    objectName: "count"
                    Layout.alignment: Qt.AlignRight
                    visible: root.status === "size"
                    textStyle: "footnote"
                    text: root.countText
                    color: Korvel.colors.textSecondary
                }
            }
            // Keeps the disclosure buttons of all rows in one column.
            Item { implicitWidth: 24 }
            SoftIconButton {
                objectName: "disclosure"
                symbol: root.expanded ? "chevron.down" : "chevron.right"
                diameter: 24
                label: root.expanded ? qsTr("Hide items") : qsTr("Show items")
                enabled: root.disclosureEnabled
                Accessible.name: (root.expanded ? qsTr("Hide items in %1") : qsTr("Show items in %1")).arg(root.title)
                onClicked: root.extras.setExpanded(root.row, !root.expanded)
            }
        }

        ColumnLayout {
            objectName: "opened"
            Layout.fillWidth: true
            Layout.leftMargin: 28
            Layout.rightMargin: 72
            Layout.bottomMargin: 4
            visible: root.showsList
            spacing: 3

            Repeater {
                objectName: "itemRows"
                model: root.showsList ? root.items : []
                delegate: ExtraItemRow {
                    required property var modelData
                    Layout.fillWidth: true
                    extras: root.extras
                    item: modelData
                }
            }
            KorvelText {
                objectName: "more"
                visible: root.moreText !== ""
                textStyle: "footnote"
                text: root.moreText
                color: Korvel.colors.textSecondary
            }
        }
    }
}
