import QtQuick
import QtQuick.Controls
import KorvelUI
import Dustmere

// The main window's content: the sidebar and the section detail side by
// side, with what belongs to the whole window rather than to one section:
// the Empty Trash confirmation, the outcome banner and the progress of Trash
// runs over the detail column; the fly-ins and the celebration over it all;
// the confirmation of every move to the Trash, the put back's question,
// the alert, the Smart Scan sheet and the drop of applications.
Item {
    id: root

    property AppModel model: AppModel

    MainWindowModel {
        id: window
        appModel: root.model
    }

    SplitView {
        id: split
        objectName: "split"
        anchors.fill: parent
        orientation: Qt.Horizontal

        handle: Rectangle {
            implicitWidth: 1
            color: Korvel.colors.separator
        }

        DustmereSidebar {
            objectName: "sidebar"
            SplitView.minimumWidth: 220
            SplitView.preferredWidth: 240
            SplitView.maximumWidth: 300
            model: root.model
        }

        Item {
            id: detail
            objectName: "detail"
            SplitView.minimumWidth: 560
            SplitView.fillWidth: true
            clip: true

            SectionDetail {
                id: sectionDetail
                objectName: "sectionDetail"
                anchors.fill: parent
                model: root.model
            }
            OutcomeBanner {
                objectName: "outcomeBanner"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                // Above the screen's bottom bar, never over its buttons:
                // 12 points clear of it, inside the banner's own margin.
                anchors.bottomMargin: Math.max(0, sectionDetail.bottomBarHeight - 24)
                app: root.model
            }
            TrashProgressOverlay {
                objectName: "trashProgressOverlay"
                anchors.fill: parent
                model: root.model
            }
        }
    }

    FlyInOverlay { anchors.fill: parent; model: root.model }
    CelebrationOverlay { anchors.fill: parent; model: root.model }

    EmptyTrashConfirmation { app: root.model }
    TrashConfirmation { model: root.model }
    AlertPopup { model: root.model }
    PutBackQuestionAlert { model: root.model }
    SmartScanSheet {}

    DropArea {
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: (drop) => {
            if (drop.hasUrls && window.dropApplications(drop.urls))
                drop.accept(Qt.CopyAction)
        }
    }
}
