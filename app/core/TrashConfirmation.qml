import QtQuick
import Dustmere

// The question before every move to the Trash: the request's title and
// message, its own button label or "Move to Trash (size)", and Cancel.
// Shown while the application model holds a request; closing it by any
// means clears the request.
ConfirmationPopup {
    id: root

    property AppModel model: AppModel

    objectName: "trashConfirmation"
    shown: model ? model.hasPendingTrash : false
    title: model ? model.pendingTrashTitle : ""
    message: model ? model.pendingTrashMessage : ""
    confirmText: model ? model.pendingTrashConfirmLabel : ""
    onConfirmed: model.confirmPendingTrash()
    onClosed: if (model) model.clearPendingTrash()
}
