import QtQuick
import QtQuick.Controls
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
        font.weight: Font.Medium
        color: Korvel.colors.textSecondary
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    AbstractButton {
        id: showButton
        objectName: "holdBackShow"
        text: qsTr("Show")
        onClicked: root.showsDetails = true
        contentItem: KorvelText {
            text: showButton.text
            textStyle: "subheadline"
            font.weight: Font.Medium
            font.underline: showButton.hovered
            color: AppColors.legibleOnOf(Korvel.dark ? Korvel.accent.light : Korvel.accent.dark,
                                         Korvel.colors.elevated)
        }
        HoverHandler { cursorShape: Qt.PointingHandCursor }

        Popup {
            objectName: "holdBackDetails"
            visible: root.showsDetails
            onClosed: root.showsDetails = false
            x: (showButton.width - width) / 2
            y: -height - 6
            width: 360
            height: Math.min(list.contentHeight + 24, 240)
            padding: 0
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
            // Holding the keyboard, it takes Escape for itself: the sheet stays.
            focus: true
            // It floats over the sheet, which has the same surface: a shadow sets it apart.
            background: Item {
                SoftSurfaceShadow {
                    cornerRadius: 10
                    shadow: SoftGlass.shadow("floating", Korvel.dark)
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 10
                    antialiasing: true
                    color: Korvel.colors.elevated
                }
                SoftHairlineOverlay {
                    anchors.fill: parent
                    radius: 10
                    hairline: SoftGlass.hairline("solid", Korvel.dark, Korvel.increasedContrast)
                }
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
                            font.weight: Font.Medium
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
