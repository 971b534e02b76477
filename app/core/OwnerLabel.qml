import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// A file or folder's name on one line beside the icon of the application that
// owns it, or `typeIcon` (a folder's by default) when none does; the path,
// with the owner's name, is its help. One element for assistive technology.
RowLayout {
    id: root

    property string name
    property string path
    property string ownerName
    property string ownerIcon
    property string typeIcon: "folder"
    property real iconSize: 14
    property font font: KorvelType.font("callout")

    spacing: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: root.ownerName !== "" ? qsTr("%1, %2").arg(root.name).arg(root.ownerName) : root.name

    FileTypeIcon {
        objectName: "ownerIcon"
        Layout.preferredWidth: root.iconSize
        Layout.preferredHeight: root.iconSize
        iconName: root.ownerIcon !== "" ? root.ownerIcon
                : root.ownerName !== "" ? "application-x-executable" : root.typeIcon
        Accessible.ignored: true
    }
    Text {
        objectName: "ownerLabelName"
        Layout.fillWidth: true
        text: root.name
        textFormat: Text.PlainText
        font: root.font
        color: Korvel.colors.text
        elide: Text.ElideMiddle
        maximumLineCount: 1
        Accessible.ignored: true
    }

    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered
    ToolTip.delay: 600
    ToolTip.text: root.ownerName !== "" ? root.ownerName + "\n" + (root.path || root.name) : (root.path || root.name)
}
