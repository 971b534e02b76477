import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import KorvelUpdates
import Dustmere

// The settings' tabs, each with its symbol and title, over the pane of the
// chosen one. Opens on General; 520 wide, as high as the pane shown.
Item {
    id: root

    property int currentIndex: 0
    readonly property var tabs: [
        { name: "general", title: qsTr("General"), symbol: "gearshape" },
        { name: "exclusions", title: qsTr("Exclusions"), symbol: "eye.slash" },
        { name: "access", title: qsTr("Access"), symbol: "lock.shield" },
        { name: "history", title: qsTr("History"), symbol: "clock.arrow.circlepath" },
        { name: "updates", title: qsTr("Updates"), symbol: "arrow.triangle.2.circlepath" }
    ]
    readonly property var panes: [general, exclusions, access, history, updates]
    readonly property Item currentPane: panes[currentIndex]

    // Shows the tab named `name` ("exclusions", …); an unknown name changes nothing.
    function showTab(name) {
        const index = tabs.findIndex(tab => tab.name === name)
        if (index >= 0)
            currentIndex = index
    }

    implicitWidth: 520
    implicitHeight: 8 + bar.implicitHeight + bar.Layout.bottomMargin + separator.implicitHeight
                    + currentPane.implicitHeight + 8

    onCurrentPaneChanged: scroller.contentY = 0

    // Scrolls the pane so that `item` is in sight.
    function reveal(item) {
        const top = item.mapToItem(scroller.contentItem, 0, 0).y
        if (top < scroller.contentY)
            scroller.contentY = top
        else if (top + item.height > scroller.contentY + scroller.height)
            scroller.contentY = Math.min(top + item.height - scroller.height, scroller.contentHeight - scroller.height)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 0

        Row {
            id: bar
            objectName: "settingsTabs"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 8
            spacing: 2

            Repeater {
                model: root.tabs

                SettingsTabButton {
                    required property var modelData
                    required property int index
                    objectName: "tab-" + modelData.name
                    title: modelData.title
                    symbol: modelData.symbol
                    selected: root.currentIndex === index
                    onClicked: root.currentIndex = index
                }
            }
        }
        Rectangle {
            id: separator
            Layout.fillWidth: true
            implicitHeight: 1
            color: Korvel.colors.separator
        }
        // The window may be lower than the pane on a small screen: the pane
        // scrolls then.
        Flickable {
            id: scroller
            objectName: "paneScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: root.currentPane.implicitHeight
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: scroller.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

            GeneralSettingsView {
                id: general
                objectName: "generalPane"
                width: scroller.width
                height: implicitHeight
                visible: root.currentPane === this
            }
            ExclusionsSettingsView {
                id: exclusions
                objectName: "exclusionsPane"
                width: scroller.width
                height: Math.max(implicitHeight, scroller.height)
                visible: root.currentPane === this
            }
            AccessSettingsView {
                id: access
                objectName: "accessPane"
                width: scroller.width
                height: implicitHeight
                visible: root.currentPane === this
            }
            CleanupHistorySettingsView {
                id: history
                objectName: "historyPane"
                width: scroller.width
                height: Math.max(implicitHeight, scroller.height)
                visible: root.currentPane === this
                history: AppModel.cleanupLog
            }
            Item {
                id: updates
                objectName: "updatesPane"
                width: scroller.width
                height: implicitHeight
                visible: root.currentPane === this
                implicitWidth: 520
                implicitHeight: Math.max(180, updatesSection.implicitHeight + 40)

                UpdatesSettingsView {
                    id: updatesSection
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 20
                }
            }
        }
    }
}
