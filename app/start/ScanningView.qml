import QtQuick
import QtQuick.Controls
import KorvelUI
import Dustmere

// The Disk Map section while a scan runs: the map of the folder as it grows
// (a spinner until the first partial tree exists) under a floating bar with
// the running figures and Cancel. Escape cancels too.
Item {
    id: root

    property AppModel model

    ScanningScreenModel {
        id: scanning
        model: root.model
    }
    // A screen made ahead, hidden, follows the scan's counters from when it
    // is first shown: the counters of the scan before, set back to zero as
    // the next scan starts, would change its figures for nothing.
    property bool shown: false
    onVisibleChanged: if (visible) shown = true
    Component.onCompleted: if (visible) shown = true

    // The live map is made with the screen, and shown from the scan's first
    // partial tree on: a screen made ahead brings it made. Once shown, it
    // lasts as long as the screen: at the scan's end the screen is hidden and
    // then taken down whole, after the results' first frame.
    DiskMapCanvas {
        id: liveMap
        objectName: "liveMap"
        property bool shown: false
        readonly property bool hasTree: scanning.hasLiveTree
        onHasTreeChanged: if (hasTree) shown = true
        Component.onCompleted: if (hasTree) shown = true
        anchors.fill: parent
        anchors.topMargin: 54
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.bottomMargin: 10
        visible: shown
        appModel: root.model
        node: scanning.liveTree
        version: root.model ? root.model.liveVersion : 0
        mode: root.model ? root.model.mapMode : 0
        // Until its first tree, a map that draws nothing and asks for no frames.
        live: shown
        willBeLive: true
    }

    Column {
        objectName: "starting"
        anchors.centerIn: parent
        visible: !liveMap.shown
        spacing: 12

        // Made only while shown: a spinner merely hidden went on asking the
        // window for frames all through the scan.
        Loader {
            anchors.horizontalCenter: parent.horizontalCenter
            active: parent.visible
            sourceComponent: KorvelSpinner {
                implicitWidth: 40
                implicitHeight: 40
            }
        }
        KorvelText {
            anchors.horizontalCenter: parent.horizontalCenter
            textStyle: "body"
            weight: Font.Medium
            text: qsTr("Starting…")
            color: Korvel.colors.textSecondary
        }
    }

    ScanStatsBar {
        objectName: "statsBar"
        anchors.top: parent.top
        anchors.topMargin: 10
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 12
        progress: root.model && root.shown ? root.model.scanProgress : null
        rootName: root.model ? root.model.scanRootName : ""
        title: scanning.title
        onCancel: if (root.model) root.model.cancelScan()
    }

    Shortcut {
        sequences: [StandardKey.Cancel]
        enabled: root.visible && root.model !== null
        onActivated: root.model.cancelScan()
    }
}
