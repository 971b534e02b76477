import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import KorvelUI
import Dustmere

// The green button that starts Smart Scan, on the start screen and in the
// sidebar: the broom and "Smart Scan" (a spinner and "Measuring…" while
// Smart Scan measures), then what Smart Scan's items in the Collector weigh.
// The whole pill is the button; it rests while Smart Scan measures or a move
// to the Trash runs. A press hands Smart Scan the button's centre in the
// window, where its items' dots leave for the Collector.
T.AbstractButton {
    id: root
    objectName: "smartScanButton"

    property AppModel model: AppModel
    // The smaller variant: less padding, no size.
    property bool compact: false
    // Smart Scan is measuring.
    property bool measuring: SmartScanModel.isMeasuring
    // The pointer is over the button.
    property bool hovering: hovered

    readonly property real queuedBytes: model ? model.smartScanBytes : 0
    readonly property bool showsSize: !compact && queuedBytes >= 1
    readonly property bool increasedContrast: Korvel.increasedContrast

    // The centre of the button in the window's root coordinates, read when
    // asked, so that wherever a resize or the sidebar has moved it, it is
    // where the button is now.
    function centreInRoot() {
        return root.mapToItem(null, root.width / 2, root.height / 2)
    }

    enabled: !measuring && !(model && model.isTrashRunning)
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    leftPadding: 12
    rightPadding: 12
    topPadding: compact ? 6 : 9
    bottomPadding: topPadding
    implicitWidth: leftPadding + implicitContentWidth + rightPadding
    implicitHeight: topPadding + implicitContentHeight + bottomPadding

    Accessible.name: measuring ? qsTr("Measuring…") : qsTr("Smart Scan")
    PlainToolTip {
        objectName: "smartScanTip"
        visible: root.hovered
        text: qsTr("Queue every safe cache and build product into the Collector, then review and sweep")
    }

    onClicked: SmartScanModel.startFrom(centreInRoot())

    background: Rectangle {
        objectName: "smartScanFill"
        radius: 10
        antialiasing: true
        color: AppColors.sweepButtonFillOf(root.increasedContrast, root.hovering)
    }

    contentItem: RowLayout {
        spacing: 8

        // Without a size the symbol and the title stand together in the middle.
        Item {
            visible: !root.showsSize
            Layout.fillWidth: true
        }
        Item {
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
            Layout.alignment: Qt.AlignVCenter
            KorvelSpinner {
                objectName: "smartScanSpinner"
                anchors.centerIn: parent
                width: 18
                height: 18
                visible: root.measuring
                running: visible
                // The whole 18 points for the ring: the style's own padding
                // would leave a speck.
                padding: 0
                // White on the green whichever style draws it: Basic
                // paints with the dark colour, Fusion with the text colour.
                palette.dark: "white"
                palette.text: "white"
            }
            BroomShape {
                objectName: "smartScanBroom"
                anchors.fill: parent
                visible: !root.measuring
                color: "white"
                lineWidth: 1.6
                Accessible.ignored: true
            }
        }
        KorvelText {
            objectName: "smartScanTitle"
            Layout.alignment: Qt.AlignVCenter
            textStyle: root.compact ? "callout" : "headline"
            weight: root.compact ? Font.DemiBold : 0
            textFormat: Text.PlainText
            color: "white"
            maximumLineCount: 1
            text: root.measuring ? qsTr("Measuring…") : qsTr("Smart Scan")
        }
        Item {
            visible: root.showsSize
            Layout.fillWidth: true
            Layout.minimumWidth: 4
        }
        KorvelText {
            objectName: "smartScanSize"
            visible: root.showsSize
            Layout.alignment: Qt.AlignVCenter
            textStyle: "callout"
            weight: Font.DemiBold
            tabularDigits: true
            color: "white"
            text: DisplayTexts.byteSize(root.queuedBytes)
        }
        Item {
            visible: !root.showsSize
            Layout.fillWidth: true
        }
    }
}
