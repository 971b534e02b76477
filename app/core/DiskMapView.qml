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

    // The start screen.
    Loader {
        id: startScreen
        objectName: "startScreen"
        anchors.fill: parent
        visible: root.screen === "start"
        sourceComponent: start
        active: false
    }
    // The scanning screen. While the start screen waits, and once results
    // have been drawn (for a Rescan), it is made ahead, hidden, between
    // frames, so that a scan's start only has to show it (made as the scan
    // starts, it cost the main thread tens of milliseconds, taken from the
    // scanner and from the scan's first frames). A scanning screen whose
    // scan ends in results outlasts it, hidden, until the results have been
    // drawn once: taking it down (its live map with it) no longer delays
    // their first frame. Each scan gets one never shown before.
    Loader {
        id: scanningScreen
        objectName: "scanningScreen"
        anchors.fill: parent
        visible: root.screen === "scanning"
        sourceComponent: scanning
        active: false
    }
    // The scanning screen was made ahead and has not been shown yet.
    property bool scanningAhead: false
    NextFrame {
        id: resultsDrawn
        window: root.Window.window
        onDrawn: {
            scanningScreen.active = false
            root.makeScanningAhead()
        }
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
        // The scanning screen first: a scan needs it first.
        onDrawn: {
            root.makeScanningAhead()
            root.makeResultsAhead()
        }
    }
    function makeScanningAhead() {
        if (screen === "scanning" || scanningScreen.active || !root.model) {
            return
        }
        scanningScreen.asynchronous = true
        scanningScreen.active = true
        scanningAhead = true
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
        if (screen === "results" && !scanningAhead) {
            resultsDrawn.start()
        } else if (resultsDrawn.waiting) {
            // A scanning screen kept for a frame is not used again.
            resultsDrawn.stop()
            scanningScreen.active = false
        }
        startScreen.active = screen === "start"
        if (screen === "scanning") {
            if (!scanningAhead) {
                scanningScreen.active = false // shown for an earlier scan
            }
            // One made ahead is finished at once, if it is not yet.
            scanningScreen.asynchronous = false
            scanningScreen.active = true
            scanningAhead = false
        } else if (!scanningAhead && !resultsDrawn.waiting) {
            scanningScreen.active = false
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
    Component.onDestruction: {
        if (resultsAhead) {
            resultsScreen.active = false
        }
        if (scanningAhead) {
            scanningScreen.active = false
        }
    }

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
