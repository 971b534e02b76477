import QtQuick
import Dustmere

// Before the Trash is emptied: how many items and bytes go for good (per
// Trash folder when more than one holds something) and that it cannot be
// undone. Shown while the application model holds a measured Trash.
ConfirmationPopup {
    id: root

    required property var app
    readonly property alias confirmation: confirmation

    objectName: "emptyTrashConfirmation"
    shown: confirmation.shown
    title: confirmation.title
    message: confirmation.message
    confirmText: qsTr("Empty Trash")
    onConfirmed: confirmation.confirm()
    onClosed: confirmation.close()

    EmptyTrashConfirmationModel {
        id: confirmation
        app: root.app
    }
}
