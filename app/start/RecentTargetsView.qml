import QtQuick
import QtQuick.Layouts
import KorvelUI
import Dustmere

// The start screen's "Recent" block: one card per recently scanned folder,
// in an adaptive grid. Nothing at all when there are none.
ColumnLayout {
    id: root

    property AppModel model
    property ScanTargetsModel targets

    visible: cards.count > 0
    spacing: 8

    Component.onCompleted: if (targets) targets.reload()
    onVisibleChanged: if (visible && targets) targets.reload()

    KorvelText {
        objectName: "recentHeading"
        textStyle: "headline"
        text: qsTr("Recent")
    }

    Grid {
        id: grid
        objectName: "recentGrid"
        Layout.fillWidth: true
        columns: StartStyle.columnCount(width, 190, 12)
        columnSpacing: 12
        rowSpacing: 12
        readonly property real cellWidth: StartStyle.columnWidth(width, columns, 12)

        Repeater {
            id: cards
            model: root.targets ? root.targets.recent : []
            delegate: RecentTargetCard {
                required property var modelData
                width: grid.cellWidth
                appModel: root.model
                targets: root.targets
                target: modelData
            }
        }
    }
}
