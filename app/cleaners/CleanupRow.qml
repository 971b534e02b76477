import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// One Quick Clean rule: a check box (or, for a rule that is only shown, a
// mark), its symbol, title, description and reason, what was measured, a
// button that shows its folder and one that opens the row onto what it
// found. Every value is a role of the rule's row in `quick`; every action
// goes to `quick`.
Item {
    id: root

    required property QuickCleanModel quick
    // The row's roles.
    required property string ruleId
    required property string title
    required property string detail
    required property string reason
    required property string symbol
    required property bool showOnly
    required property bool isTrash
    required property string markHelp
    required property bool checked
    required property bool checkEnabled
    required property string measure
    required property string sizeText
    required property string countText
    required property bool revealEnabled
    required property bool expanded
    required property bool disclosureEnabled
    required property var items
    required property string moreText
    required property int appleCount
    required property string appleText
    required property string appleSizeText
    required property var appleItems
    required property bool emptyTrashEnabled
    required property var bins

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

        // --- Head ---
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
                    visible: !root.showOnly
                    ticked: root.checked
                    enabled: root.checkEnabled
                    Accessible.name: qsTr("Clean %1").arg(root.title)
                    HoverHandler { id: checkPointer }
                    ToolTip.visible: checkPointer.hovered
                    ToolTip.delay: 800
                    ToolTip.text: qsTr("Include in clean-up")
                    onToggled: on => root.quick.setSelected(root.ruleId, on)
                }
                KorvelIcon {
                    objectName: "mark"
                    anchors.centerIn: parent
                    visible: root.showOnly
                    symbol: root.isTrash ? "trash" : "eye"
                    color: Korvel.colors.textSecondary
                    HoverHandler { id: markPointer }
                    ToolTip.visible: markPointer.hovered
                    ToolTip.delay: 800
                    ToolTip.text: root.markHelp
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

                KorvelText {
                    objectName: "title"
                    Layout.fillWidth: true
                    textStyle: "headline"
                    text: root.title
                    elide: Text.ElideRight
                }
                KorvelText {
                    objectName: "detail"
                    Layout.fillWidth: true
                    textStyle: "footnote"
                    text: root.detail
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: Korvel.colors.textSecondary
                }
                KorvelText {
                    objectName: "reason"
                    Layout.fillWidth: true
                    visible: root.showOnly && root.reason !== ""
                    textStyle: "footnote"
                    text: root.reason
                    wrapMode: Text.WordWrap
                    color: root.isTrash ? Korvel.colors.textSecondary
                                        : AppColors.legibleOnOf(AppColors.orange, Korvel.colors.surface)
                }
            }

            // --- What was measured ---
            ColumnLayout {
                objectName: "measurement"
                Layout.alignment: Qt.AlignVCenter
                spacing: 1

                KorvelSpinner {
                    objectName: "progress"
                    Layout.alignment: Qt.AlignRight
                    visible: root.measure === "loading"
                    running: visible
                    implicitWidth: 22
                    implicitHeight: 22
                }
                KorvelText {
                    objectName: "dash"
                    Layout.alignment: Qt.AlignRight
                    visible: root.measure === "dash"
                    text: "—"
                    color: Korvel.colors.textSecondary
                }
                KorvelText {
                    objectName: "notFound"
                    Layout.alignment: Qt.AlignRight
                    visible: root.measure === "notFound"
                    text: qsTr("Not found")
                    color: Korvel.colors.textSecondary
                }
                KorvelText {
                    objectName: "size"
                    Layout.alignment: Qt.AlignRight
                    visible: root.measure === "size"
                    textStyle: "headline"
                    tabularDigits: true
                    text: root.sizeText
                }
                KorvelText {
                    objectName: "count"
                    Layout.alignment: Qt.AlignRight
                    visible: root.measure === "size"
                    textStyle: "footnote"
                    text: root.countText
                    color: Korvel.colors.textSecondary
                }
                KorvelButton {
                    objectName: "emptyTrash"
                    Layout.alignment: Qt.AlignRight
                    Layout.topMargin: 3
                    visible: root.isTrash
                    kind: "quiet"
                    text: qsTr("Empty Trash…")
                    enabled: root.emptyTrashEnabled
                    topPadding: 4
                    bottomPadding: 4
                    onClicked: root.quick.emptyTrash()
                }
            }
            SoftIconButton {
                objectName: "reveal"
                symbol: "magnifyingglass"
                diameter: 24
                label: qsTr("Reveal in Files")
                enabled: root.revealEnabled
                Accessible.name: qsTr("Reveal %1 in Files").arg(root.title)
                onClicked: root.quick.revealRule(root.ruleId)
            }
            SoftIconButton {
                objectName: "disclosure"
                symbol: root.expanded ? "chevron.down" : "chevron.right"
                diameter: 24
                label: root.expanded ? qsTr("Hide items") : qsTr("Show items")
                enabled: root.disclosureEnabled
                Accessible.name: (root.expanded ? qsTr("Hide items in %1") : qsTr("Show items in %1")).arg(root.title)
                onClicked: root.quick.setExpanded(root.ruleId, !root.expanded)
            }
        }

        // --- What was found ---
        ColumnLayout {
            objectName: "opened"
            Layout.fillWidth: true
            Layout.leftMargin: 66
            Layout.rightMargin: 72
            Layout.bottomMargin: 4
            visible: root.expanded
            spacing: 3

            Repeater {
                model: root.isTrash ? root.bins : []
                delegate: RowLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 6
                    KorvelIcon { symbol: parent.modelData.symbol; pointSize: 11; color: Korvel.colors.textSecondary }
                    KorvelText { textStyle: "footnote"; text: parent.modelData.name; textFormat: Text.PlainText }
                    KorvelText { textStyle: "footnote"; text: parent.modelData.countText; color: Korvel.colors.textSecondary }
                    Item { Layout.fillWidth: true }
                    KorvelText {
                        textStyle: "footnote"
                        tabularDigits: true
                        text: parent.modelData.sizeText
                        color: Korvel.colors.textSecondary
                    }
                }
            }
            Repeater {
                objectName: "itemRows"
                model: root.isTrash ? [] : root.items
                delegate: CleanupItemRow {
                    required property var modelData
                    Layout.fillWidth: true
                    quick: root.quick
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

            // The desktop's own caches, held back unless included.
            RowLayout {
                objectName: "systemCaches"
                Layout.fillWidth: true
                Layout.topMargin: 4
                visible: root.appleCount > 0
                spacing: 6

                CleanupCheckBox {
                    objectName: "includeSystemCaches"
                    boxSize: 14
                    ticked: root.quick.includeAppleCaches
                    Accessible.name: qsTr("Include system caches")
                    onToggled: on => root.quick.includeAppleCaches = on
                }
                AbstractButton {
                    id: systemToggle
                    objectName: "showSystemCaches"
                    implicitWidth: systemLabel.implicitWidth
                    implicitHeight: systemLabel.implicitHeight
                    onClicked: root.quick.showsAppleCaches = !root.quick.showsAppleCaches
                    HoverHandler { id: systemPointer }
                    ToolTip.visible: systemPointer.hovered
                    ToolTip.delay: 600
                    ToolTip.text: qsTr("Used by the desktop's own services (fonts, shaders, search). They are rebuilt, some slowly, after they go.")
                    Row {
                        id: systemLabel
                        spacing: 4
                        KorvelIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: root.quick.showsAppleCaches ? "chevron.down" : "chevron.right"
                            pointSize: 9
                            color: Korvel.colors.textSecondary
                        }
                        KorvelText {
                            textStyle: "footnote"
                            text: root.appleText
                        }
                    }
                }
                Item { Layout.fillWidth: true }
                KorvelText {
                    textStyle: "footnote"
                    tabularDigits: true
                    text: root.appleSizeText
                    color: Korvel.colors.textSecondary
                }
            }
            Repeater {
                model: root.appleItems
                delegate: CleanupItemRow {
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.leftMargin: 22
                    quick: root.quick
                    item: modelData
                }
            }
        }
    }
}
