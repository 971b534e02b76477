import QtQuick
import Dustmere

// The Disk Map section: the start screen, the scanning screen or the results
// screen, as the scan's phase says.
Item {
    id: root

    property AppModel model: AppModel
    readonly property string screen: window.diskMapScreen

    MainWindowModel {
        id: window
        appModel: root.model
    }

    Loader {
        anchors.fill: parent
        active: root.screen !== "results"
        sourceComponent: root.screen === "scanning" ? scanning : start
    }
    // A scan's results screen is made while the scan runs, a little between
    // frames of the live map, so that the scan's end only has to show it. Each
    // scan gets a new one, as when it was made at the end.
    Loader {
        id: resultsScreen
        anchors.fill: parent
        asynchronous: root.screen === "scanning"
        visible: root.screen === "results"
        sourceComponent: results
    }
    onScreenChanged: {
        if (screen === "scanning") {
            resultsScreen.active = false
        }
        resultsScreen.active = screen !== "start"
    }
    Component.onCompleted: resultsScreen.active = screen !== "start"

    Component {
        id: start
        StartView {
            objectName: "startView"
            model: root.model
            smartScanButton: Component { SmartScanButton { objectName: "startSmartScan"; model: root.model } }
        }
    }
    Component { id: scanning; ScanningView { objectName: "scanningView"; model: root.model } }
    Component { id: results; ResultsView { objectName: "resultsView"; model: root.model } }
}
