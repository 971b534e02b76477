import QtQuick
import QtQuick.Controls
import KorvelUI

// One row of the permissions card: icon, title and detail, the state's label
// and, while it can still change something, the permission's button.
Item {
    id: root

    // A row of the model's `permissions`.
    property var permission
    property KorvelOnboardingModel model

    readonly property color stateColor: permission.state === "granted" ? KorvelOnboardingTheme.success
                                      : permission.state === "notYet" ? KorvelOnboardingTheme.warning
                                      : KorvelOnboardingTheme.secondaryText

    implicitHeight: Math.max(label.implicitHeight, action.visible ? action.implicitHeight : 0) + 2 * 12

    Row {
        id: label
        objectName: "permissionLabel"
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - 28 - (action.visible ? action.width + 12 : 0)
        spacing: 12
        Accessible.role: Accessible.StaticText
        Accessible.name: root.permission.title + ", " + root.permission.stateLabel + ". " + root.permission.detail

        OnboardingIcon {
            anchors.verticalCenter: parent.verticalCenter
            systemImage: root.permission.systemImage
            pointSize: 22
            size: 32
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: label.width - 32 - 8 - stateLabel.width - 3 * label.spacing
            spacing: 2
            Text {
                objectName: "permissionTitle"
                width: parent.width
                text: root.permission.title
                textFormat: Text.PlainText
                font: KorvelType.systemFont(13, Font.DemiBold)
                color: root.Korvel.colors.text
                wrapMode: Text.Wrap
                Accessible.ignored: true
            }
            Text {
                objectName: "permissionDetail"
                width: parent.width
                text: root.permission.detail
                textFormat: Text.PlainText
                font: KorvelType.systemFont(12)
                color: root.KorvelOnboardingTheme.secondaryText
                wrapMode: Text.Wrap
                lineHeight: 1.1
                Accessible.ignored: true
            }
        }
        Item { width: 8; height: 1 } // at least this much before the label
        Row {
            id: stateLabel
            objectName: "permissionState"
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Accessible.ignored: true
            KorvelIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: root.permission.stateSymbol
                pointSize: 11
                color: root.stateColor
            }
            Text {
                objectName: "permissionStateText"
                anchors.verticalCenter: parent.verticalCenter
                text: root.permission.stateLabel
                font: KorvelType.systemFont(12, Font.Medium)
                color: root.stateColor
            }
        }
    }

    OnboardingButton {
        id: action
        objectName: "permissionAction"
        anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
        visible: root.permission.showsAction
        // The permission's own words, as given.
        text: root.permission.actionTitle
        primary: true
        onClicked: root.model.perform(root.permission.id)
        ToolTip.visible: hover.hovered
        ToolTip.delay: 600
        ToolTip.text: qsTr("%1 for %2").arg(root.permission.actionTitle).arg(root.permission.title)
        HoverHandler { id: hover }
    }
}
