import QtQuick
import QtQuick.Controls
import QtQuick.Window
import QtQuick.Layouts
import KorvelUI
import Dustmere

// What Smart Scan did not queue, on one line: caches open applications use,
// folders that hold data, items the user excluded. "Show" lists them;
// "Quit & Clean" quits the applications, sweeps and opens them again.
// Draws nothing when there is nothing to tell.
RowLayout {
    id: root

    property var smart: SmartScanModel
    property bool showsDetails: false

    objectName: "smartScanHoldBackLine"
    visible: root.smart.hasHoldBack
    spacing: 8

    KorvelIcon {
        symbol: "pause.circle"
        pointSize: 13
        color: Korvel.colors.textSecondary
        Accessible.ignored: true
    }
    KorvelText {
        objectName: "holdBackSummary"
        Layout.fillWidth: true
        Layout.minimumWidth: 40
        text: root.smart.holdBackSummary
        textFormat: Text.PlainText
        textStyle: "subheadline"
        weight: Font.Medium
        color: Korvel.colors.textSecondary
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    LinkButton {
        id: showButton
        objectName: "holdBackShow"
        text: qsTr("Show")
        textStyle: "subheadline"
        weight: Font.Medium
        surface: Korvel.colors.elevated
        onClicked: root.showsDetails = true

        Popup {
            id: details
            objectName: "holdBackDetails"
            // Below "Show", its arrow on the link's bottom edge, where the
            // window has room; else above it.
            property bool hangsBelow: true
            readonly property real arrowHeight: surface.arrowHeight
            visible: root.showsDetails
            onAboutToShow: hangsBelow = showButton.mapToItem(null, 0, showButton.height).y + 2 + height
                                        <= showButton.Window.height - 8
            onClosed: root.showsDetails = false
            x: (showButton.width - width) / 2
            y: hangsBelow ? showButton.height + 2 : -height - 2
            width: 360
            height: Math.min(list.contentHeight + 24, 240) + arrowHeight
            padding: 0
            topPadding: hangsBelow ? arrowHeight : 0
            bottomPadding: hangsBelow ? 0 : arrowHeight
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
            // Holding the keyboard, it takes Escape for itself: the sheet stays.
            focus: true
            background: PopoverSurface {
                id: surface
                objectName: "holdBackDetailsSurface"
                arrowEdge: details.hangsBelow ? Qt.TopEdge : Qt.BottomEdge
            }
            contentItem: ListView {
                id: list
                clip: true
                topMargin: 12
                bottomMargin: 12
                spacing: 6
                model: root.smart.holdBackRows
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                delegate: RowLayout {
                    required property var modelData
                    x: 12
                    width: ListView.view.width - 24
                    spacing: 8
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 1
                        KorvelText {
                            Layout.fillWidth: true
                            text: modelData.name
                            textFormat: Text.PlainText
                            textStyle: "callout"
                            weight: Font.Medium
                            elide: Text.ElideMiddle
                            maximumLineCount: 1
                        }
                        KorvelText {
                            Layout.fillWidth: true
                            text: modelData.detail
                            textFormat: Text.PlainText
                            textStyle: "caption"
                            color: Korvel.colors.textSecondary
                            wrapMode: Text.WordWrap
                        }
                    }
                    KorvelText {
                        Layout.alignment: Qt.AlignTop
                        text: modelData.sizeText
                        textStyle: "sectionLabel"
                        tabularDigits: true
                        color: Korvel.colors.textSecondary
                    }
                }
            }
        }
    }
    Item { Layout.minimumWidth: 8; Layout.preferredWidth: 8 }
    SoftCapsuleButton {
        objectName: "holdBackQuitAndClean"
        visible: root.smart.canQuitAndClean
        enabled: !root.smart.isTrashRunning
        prominence: "secondary"
        text: qsTr("Quit & Clean")
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: root.smart.quitAndCleanHelp
        onClicked: root.smart.quitAndClean()
    }
}
