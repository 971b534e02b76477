import QtQuick
import QtQuick.Layouts
import KorvelUI
import Dustmere

// The extra rows after the Quick Clean rules, as the extras model draws
// them; they start its first load when they appear.
ColumnLayout {
    id: root

    required property QuickCleanExtrasModel extras

    spacing: 0
    Component.onCompleted: root.extras.loadIfNeeded()

    Repeater {
        objectName: "extraRowRepeater"
        model: root.extras.rows
        delegate: ColumnLayout {
            required property var model
            Layout.fillWidth: true
            spacing: 0
            Rectangle {
                Layout.fillWidth: true
                Layout.leftMargin: 28
                implicitHeight: 1
                color: Korvel.colors.separator
            }
            ExtraCleanupRow {
                objectName: "extra_" + model.row
                Layout.fillWidth: true
                extras: root.extras
                row: model.row
                title: model.title
                subtitle: model.subtitle
                symbol: model.symbol
                isInfo: model.isInfo
                showsReviewTag: model.showsReviewTag
                checkState: model.checkState
                checkEnabled: model.checkEnabled
                status: model.status
                sizeText: model.sizeText
                countText: model.countText
                expanded: model.expanded
                disclosureEnabled: model.disclosureEnabled
                showsList: model.showsList
                items: model.items
                moreText: model.moreText
            }
        }
    }
}
