import QtQuick
import QtQuick.Controls
import KorvelUI
import Dustmere

// Where the map is: a crumb for every folder from the top of the scan down
// to the folder on screen, and one for its open smaller items. The whole
// path is kept (no crumb is shortened); the bar scrolls sideways when it is
// wider than its room.
Item {
    id: root

    property AppModel model
    property MapNavigator navigator
    property nodeRef folder
    property nodeRef hiddenSpaceNode
    property nodeRef hiddenSpaceRoot
    readonly property alias crumbs: crumbs

    implicitWidth: Math.min(520, row.implicitWidth)
    implicitHeight: row.implicitHeight

    BreadcrumbModel {
        id: crumbs
        objectName: "breadcrumbModel"
        appModel: root.model
        navigator: root.navigator
        folder: root.folder
        hiddenSpaceNode: root.hiddenSpaceNode
        hiddenSpaceRoot: root.hiddenSpaceRoot
    }

    Flickable {
        id: flick
        objectName: "crumbScroller"
        anchors.fill: parent
        contentWidth: row.implicitWidth
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // The deepest crumb in view when the path does not fit.
        onContentWidthChanged: contentX = Math.max(0, contentWidth - width)
        onWidthChanged: contentX = Math.max(0, contentWidth - width)

        Row {
            id: row
            // Centred in the bar while it fits.
            x: Math.max(0, (flick.width - implicitWidth) / 2)
            height: flick.height
            spacing: 3

            Repeater {
                model: crumbs
                delegate: Row {
                    id: entry
                    required property int index
                    required property string text
                    required property string sizeText
                    required property bool isActive
                    required property bool isSmallerItems

                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    spacing: 3

                    KorvelIcon {
                        visible: entry.index > 0
                        symbol: "chevron.compact.right"
                        pointSize: 10
                        color: Korvel.colors.textTertiary
                        anchors.verticalCenter: parent.verticalCenter
                    }

                    SoftHover {
                        effect: "fill"
                        fillRadius: 12
                        isEnabled: !entry.isActive && !entry.isSmallerItems
                        anchors.verticalCenter: parent.verticalCenter

                        Rectangle {
                            objectName: "crumb-" + entry.index
                            readonly property bool highlighted: entry.isActive || entry.isSmallerItems
                            implicitWidth: label.implicitWidth + 16
                            implicitHeight: label.implicitHeight + 6
                            radius: height / 2
                            color: highlighted ? Qt.rgba(AppColors.accent.dark.r, AppColors.accent.dark.g,
                                                         AppColors.accent.dark.b, 0.16) : "transparent"
                            Accessible.role: entry.isSmallerItems ? Accessible.StaticText : Accessible.Button
                            Accessible.name: entry.text
                            Accessible.onPressAction: crumbs.click(entry.index)

                            Row {
                                id: label
                                anchors.centerIn: parent
                                spacing: 4
                                KorvelText {
                                    text: entry.text
                                    textFormat: Text.PlainText
                                    textStyle: "callout"
                                    weight: parent.parent.highlighted ? Font.DemiBold : Font.Normal
                                    color: parent.parent.highlighted ? Korvel.colors.text : Korvel.colors.textSecondary
                                    maximumLineCount: 1
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                                KorvelText {
                                    visible: entry.sizeText !== ""
                                    text: entry.sizeText
                                    textStyle: "sectionLabel"
                                    tabularDigits: true
                                    // The active crumb held while a scan runs gets its size at the end.
                                    reservedCells: entry.isActive ? 8 : 0
                                    color: Korvel.colors.textSecondary
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                            }
                            TapHandler {
                                enabled: !entry.isSmallerItems
                                onTapped: crumbs.click(entry.index)
                            }
                        }
                    }
                }
            }
        }
    }
}
