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

    // The start or the scanning screen. A scanning screen whose scan ends in
    // results outlasts it, hidden, until the results have been drawn once:
    // taking it down (its live map with it) no longer delays their first frame.
    Loader {
        id: otherScreen
        objectName: "otherScreen"
        anchors.fill: parent
        visible: root.screen !== "results"
    }
    NextFrame {
        id: resultsDrawn
        window: root.Window.window
        onDrawn: otherScreen.active = false
    }
    // A scan's results screen is made while the scan runs, so that the scan's
    // end only has to show it: begun between frames as the scan starts, and
    // finished at once when the scanning screen has been drawn (made only
    // between frames, a few milliseconds a frame, it was seldom ready when a
    // scan of a few tenths of a second ended, which then had to finish it).
    // Each scan gets a new one, as when it was made at the end.
    Loader {
        id: resultsScreen
        anchors.fill: parent
        asynchronous: false
        visible: root.screen === "results"
        sourceComponent: results
    }
    NextFrame {
        id: scanningDrawn
        window: root.Window.window
        onDrawn: resultsScreen.asynchronous = false
    }
    function showScreen() {
        if (screen === "results" && otherScreen.active && otherScreen.sourceComponent === scanning) {
            resultsDrawn.start()
        } else {
            if (resultsDrawn.waiting) {
                // A scanning screen kept for a frame is not used again.
                resultsDrawn.stop()
                otherScreen.active = false
            }
            otherScreen.sourceComponent = screen === "scanning" ? scanning : start
            otherScreen.active = screen !== "results"
        }
        if (screen === "scanning") {
            resultsScreen.active = false
        }
        // Set before it is made: a binding would change it only after.
        resultsScreen.asynchronous = screen === "scanning"
        resultsScreen.active = screen !== "start"
        if (screen === "scanning") {
            scanningDrawn.start()
        } else {
            scanningDrawn.stop()
        }
    }
    onScreenChanged: showScreen()
    Component.onCompleted: showScreen()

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
