import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// One item of the Downloads list: its type's icon, its name (its full path
// as tooltip), the source the grouping does not already say, how long ago
// it was added, and its size.
Item {
    id: root

    property string name
    property string path
    property string source
    property string added
    property string addedTooltip
    property string sizeText
    property string iconName
    property bool selected
    property bool focused

    implicitHeight: 30
    Accessible.role: Accessible.ListItem
    Accessible.name: [name, source, added, sizeText].filter(text => text !== "").join(", ")
    Accessible.selected: selected

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        radius: 6
        color: root.selected ? Qt.rgba(AppColors.accent.dark.r, AppColors.accent.dark.g, AppColors.accent.dark.b,
                                       root.focused ? 0.22 : 0.12)
             : hover.hovered ? Qt.rgba(Korvel.colors.textSecondary.r, Korvel.colors.textSecondary.g,
                                       Korvel.colors.textSecondary.b, 0.08)
             : "transparent"
    }
    HoverHandler { id: hover }

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        FileTypeIcon {
            objectName: "icon"
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
            iconName: root.iconName
            Accessible.ignored: true
        }
        KorvelText {
            objectName: "name"
            Layout.preferredWidth: implicitWidth
            Layout.minimumWidth: Math.min(implicitWidth, 60)
            text: root.name
            textFormat: Text.PlainText
            textStyle: "callout"
            elide: Text.ElideMiddle
            maximumLineCount: 1
            HoverHandler { id: nameHover }
            ToolTip.visible: nameHover.hovered
            ToolTip.delay: 800
            ToolTip.text: root.path
        }
        KorvelText {
            objectName: "source"
            visible: root.source !== ""
            Layout.maximumWidth: 180
            text: root.source
            textFormat: Text.PlainText
            textStyle: "caption"
            color: Korvel.colors.textSecondary
            elide: Text.ElideRight
            maximumLineCount: 1
            HoverHandler { id: sourceHover }
            ToolTip.visible: sourceHover.hovered
            ToolTip.delay: 800
            ToolTip.text: root.source
        }
        Item {
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            Layout.minimumWidth: 8
        }
        KorvelText {
            objectName: "added"
            visible: root.added !== ""
            text: root.added
            textStyle: "subheadline"
            weight: Font.Medium
            color: Korvel.colors.textSecondary
            HoverHandler { id: addedHover }
            ToolTip.visible: addedHover.hovered && root.addedTooltip !== ""
            ToolTip.delay: 800
            ToolTip.text: root.addedTooltip
        }
        KorvelText {
            objectName: "size"
            Layout.preferredWidth: 72
            horizontalAlignment: Text.AlignRight
            text: root.sizeText
            textStyle: "callout"
            weight: Font.DemiBold
            tabularDigits: true
        }
    }
}
