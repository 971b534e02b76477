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
    // A scan's results screen is made before its end, so that the end only
    // has to show it. While the start screen waits, it is made ahead, between
    // frames once the start screen has been drawn, and the next scan takes it
    // (after New Scan, the way back to the earlier results shows it).
    // Otherwise it is begun between frames as the scan starts. Either way it
    // is finished at once when the scanning screen has been drawn (made only
    // between frames, a few milliseconds a frame, it was seldom ready when a
    // scan of a few tenths of a second ended, which then had to finish it).
    // Each scan gets one never shown before.
    Loader {
        id: resultsScreen
        anchors.fill: parent
        asynchronous: false
        visible: root.screen === "results"
        sourceComponent: results
    }
    // The results screen was made ahead and has not been shown yet.
    property bool resultsAhead: false
    NextFrame {
        id: scanningDrawn
        window: root.Window.window
        onDrawn: resultsScreen.asynchronous = false
    }
    NextFrame {
        id: startDrawn
        window: root.Window.window
        onDrawn: root.makeResultsAhead()
    }
    function makeResultsAhead() {
        if (screen !== "start" || resultsScreen.active || !root.model) {
            return
        }
        resultsScreen.asynchronous = true
        resultsScreen.active = true
        resultsAhead = true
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
        const unused = resultsAhead
        if (screen === "results") {
            resultsAhead = false
        }
        if (screen === "scanning" && !unused) {
            resultsScreen.active = false
        }
        // Set before it is made: a binding would change it only after. The
        // results are shown at once; the other screens wait for nothing.
        resultsScreen.asynchronous = screen !== "results"
        resultsScreen.active = screen !== "start" || unused
        if (screen === "scanning") {
            scanningDrawn.start()
        } else {
            scanningDrawn.stop()
        }
        if (screen === "start") {
            startDrawn.start()
        } else {
            startDrawn.stop()
        }
    }
    onScreenChanged: showScreen()
    Component.onCompleted: showScreen()
    // A screen still being made ahead is given up rather than left to the engine's end.
    Component.onDestruction: if (resultsAhead) resultsScreen.active = false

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
