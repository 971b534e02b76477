import QtQuick
import Dustmere

// The screen of the section selected in the sidebar. Changing the section
// replaces the screen; the screens' models keep their data.
Item {
    id: root

    property AppModel model: AppModel
    // The height of the shown screen's bar along the bottom edge, 0 for a
    // screen without one.
    readonly property real bottomBarHeight: (screen.item && screen.item.bottomBarHeight) || 0

    MainWindowModel {
        id: window
        appModel: root.model
    }

    Loader {
        id: screen
        objectName: "sectionScreen"
        anchors.fill: parent
        sourceComponent: window.detailScreen === "diskMap" ? diskMap
                       : window.detailScreen === "changes" ? changes
                       : window.detailScreen === "downloads" ? downloads
                       : window.detailScreen === "largeFiles" ? largeFiles
                       : window.detailScreen === "quickClean" ? quickClean
                       : window.detailScreen === "developerJunk" ? developerJunk
                       : placeholder
    }
    Component { id: diskMap; DiskMapView { objectName: "diskMapView"; model: root.model } }
    Component { id: changes; ChangesView { objectName: "changesView"; model: root.model; scanningView: scanning } }
    Component { id: downloads; DownloadsView { objectName: "downloadsView"; model: root.model } }
    Component {
        id: largeFiles
        LargeFilesView {
            objectName: "largeFilesView"
            model: root.model
            large: LargeFilesModel
            scanningView: scanning
        }
    }
    Component { id: quickClean; QuickCleanView { objectName: "quickCleanView"; model: root.model } }
    Component { id: developerJunk; DeveloperJunkView { objectName: "developerJunkView"; model: root.model } }
    Component { id: scanning; ScanningView { objectName: "scanningView"; model: root.model } }
    Component {
        id: placeholder
        SectionPlaceholder {
            objectName: "sectionPlaceholder"
            section: window.section
            title: window.sectionTitle(window.section)
            symbol: window.sectionSymbol(window.section)
            summary: window.sectionSummary(window.section)
        }
    }
}
