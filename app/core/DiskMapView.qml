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
        sourceComponent: root.screen === "scanning" ? scanning : root.screen === "results" ? results : start
    }
    Component { id: start; StartView { objectName: "startView"; model: root.model } }
    Component { id: scanning; ScanningView { objectName: "scanningView"; model: root.model } }
    Component { id: results; ResultsView { objectName: "resultsView"; model: root.model } }
}
