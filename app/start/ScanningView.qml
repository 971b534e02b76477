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

    // Once made, the live map lasts as long as the screen: at the scan's end
    // the screen is hidden and then taken down whole, after the results'
    // first frame.
    Loader {
        id: liveMap
        objectName: "liveMap"
        property bool made: false
        anchors.fill: parent
        anchors.topMargin: 54
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.bottomMargin: 10
        active: scanning.hasLiveTree || made
        onLoaded: made = true
        sourceComponent: DiskMapCanvas {
            appModel: root.model
            node: scanning.liveTree
            version: root.model ? root.model.liveVersion : 0
            mode: root.model ? root.model.mapMode : 0
            live: true
        }
    }

    Column {
        objectName: "starting"
        anchors.centerIn: parent
        visible: !scanning.hasLiveTree && !liveMap.made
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
        progress: root.model ? root.model.scanProgress : null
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
