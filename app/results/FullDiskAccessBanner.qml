import QtQuick
import QtQuick.Controls
import KorvelUI
import Dustmere

// Across the top of the results after a scan whose advice is to grant the
// program access to protected folders: how many were skipped, dismissable
// until the next scan. Linux has no per-application disk access, so no scan
// advises it here; folders closed to the user's account are the footer's note.
Rectangle {
    id: root

    property ResultsScreen screen

    implicitHeight: content.implicitHeight + 24
    color: Qt.rgba(AppColors.orange.r, AppColors.orange.g, AppColors.orange.b, 0.12)

    Row {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.margins: 12
        spacing: 12

        KorvelIcon {
            id: shield
            anchors.verticalCenter: parent.verticalCenter
            symbol: "lock.shield"
            pointSize: 17
            color: AppColors.orange
        }
        Column {
            width: content.width - shield.width - dismiss.width - 2 * content.spacing - 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            KorvelText {
                objectName: "bannerTitle"
                width: parent.width
                text: qsTr("Some folders couldn't be read")
                textStyle: "headline"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            KorvelText {
                objectName: "bannerMessage"
                width: parent.width
                text: root.screen ? root.screen.accessNoticeMessage : ""
                textStyle: "callout"
                wrapMode: Text.Wrap
                color: Korvel.colors.textSecondary
            }
        }
        SoftIconButton {
            id: dismiss
            objectName: "dismissBanner"
            anchors.verticalCenter: parent.verticalCenter
            symbol: "xmark"
            label: qsTr("Dismiss")
            Accessible.name: qsTr("Dismiss notice about unreadable folders")
            diameter: 24
            onClicked: if (root.screen) root.screen.dismissAccessNotice()
        }
    }
}
