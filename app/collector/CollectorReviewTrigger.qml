import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// Turns the tray's summary into a button that opens the Collector review,
// with an expand button beside it. Each opening makes a fresh panel.
Item {
    id: root

    required property var app
    property var smart: null
    default property alias content: holder.data
    readonly property bool showsPanel: sheet.opened

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    function openPanel() { sheet.open() }

    RowLayout {
        id: row
        anchors.fill: parent
        spacing: 4

        AbstractButton {
            objectName: "reviewButton"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            implicitHeight: holder.childrenRect.height
            Accessible.name: qsTr("Review everything in the Collector")
            Accessible.description: qsTr("Opens the Collector review")
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: qsTr("Review everything in the Collector")
            contentItem: Item {
                id: holder
                implicitWidth: childrenRect.width
                implicitHeight: childrenRect.height
            }
            onClicked: root.openPanel()
        }
        AbstractButton {
            objectName: "expandButton"
            Layout.alignment: Qt.AlignTop
            implicitWidth: 18
            implicitHeight: 18
            Accessible.name: qsTr("Expand the Collector")
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: qsTr("Expand the Collector")
            contentItem: KorvelIcon {
                symbol: "arrow.up.left.and.arrow.down.right"
                pointSize: 10
                color: Korvel.colors.textSecondary
            }
            onClicked: root.openPanel()
        }
    }

    SheetPopup {
        id: sheet
        objectName: "reviewSheet"

        Loader {
            active: sheet.visible
            focus: true
            sourceComponent: CollectorReviewPanel {
                app: root.app
                smart: root.smart
                onDismissed: sheet.close()
            }
        }
    }
}
