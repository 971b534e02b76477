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
    // scan gets a new one, as when it was made at the end. A scan that ends
    // before it is made finishes making it at once.
    Loader {
        id: resultsScreen
        anchors.fill: parent
        asynchronous: false
        visible: root.screen === "results"
        sourceComponent: results
    }
    onScreenChanged: {
        if (screen === "scanning") {
            resultsScreen.active = false
        }
        // Set before it is made: a binding would change it only after.
        resultsScreen.asynchronous = screen === "scanning"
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
