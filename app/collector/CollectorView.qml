import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import KorvelUI
import Dustmere

// The Collector tray at the bottom of the sidebar: what is gathered, what
// sweeping it would free, the gathered items, Clear or Undo, and Sweep. Files
// dropped on it are collected. Nothing is moved from here: Sweep asks first.
Item {
    id: root

    required property var app   // the application model
    property var smart: null    // Smart Scan's model
    readonly property alias tray: tray
    property bool isTargeted: false

    readonly property bool increasedContrast: Korvel.increasedContrast
    readonly property color secondary: Korvel.colors.textSecondary
    readonly property bool animates: !Korvel.reduceMotion

    implicitWidth: 220
    implicitHeight: column.implicitHeight + 20

    CollectorTrayModel {
        id: tray
        app: root.app
        smart: root.smart
    }

    // Where the tray is in the window, for Smart Scan's fly-in.
    function reportFrame() {
        if (root.Window.window)
            tray.reportFrame(root.mapToItem(null, 0, 0, root.width, root.height))
    }
    Component.onCompleted: reportFrame()
    onXChanged: reportFrame()
    onYChanged: reportFrame()
    onWidthChanged: reportFrame()
    onHeightChanged: reportFrame()

    // The tray follows the number of entries on the design's quick spring.
    readonly property softAnimation trayMotion: KorvelFlat.motion("quick")
    Behavior on implicitHeight {
        enabled: root.animates
        NumberAnimation {
            objectName: "traySpring"
            duration: root.trayMotion.duration
            easing: root.trayMotion.easing
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Korvel.colors.background
    }
    Rectangle {
        objectName: "wash"
        anchors.fill: parent
        radius: 12
        color: CollectorStyle.trayWash(root.isTargeted, root.increasedContrast, root.secondary)
    }

    ColumnLayout {
        id: column
        x: 10
        y: 10
        width: root.width - 20
        spacing: 8

        // Header
        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            KorvelIcon {
                objectName: "traySymbol"
                symbol: tray.isEmpty ? "tray" : "tray.full.fill"
                pointSize: 13
                color: tray.isEmpty ? root.secondary : CollectorStyle.trayGreen
            }
            KorvelText {
                text: qsTr("Collector")
                textStyle: "headline"
                maximumLineCount: 1
            }
            Item { Layout.fillWidth: true; Layout.minimumWidth: 4 }
            Rectangle {
                objectName: "countCapsule"
                visible: !tray.isEmpty
                implicitWidth: countLabel.implicitWidth + 10
                implicitHeight: countLabel.implicitHeight + 2
                radius: height / 2
                color: CollectorStyle.countWash(root.increasedContrast, root.secondary)

                Text {
                    id: countLabel
                    objectName: "count"
                    anchors.centerIn: parent
                    text: tray.countText
                    font: CollectorStyle.font("caption", 600)
                    color: Korvel.colors.text
                }
            }
        }

        Text {
            objectName: "emptyNote"
            visible: tray.isEmpty
            Layout.fillWidth: true
            text: qsTr("Drag files or folders here, or run Smart Scan. Nothing is deleted until you confirm.")
            font: KorvelType.font("caption")
            color: root.secondary
            wrapMode: Text.WordWrap
        }

        // What sweeping would free; it opens the review.
        CollectorReviewTrigger {
            objectName: "summary"
            visible: !tray.isEmpty
            Layout.fillWidth: true
            app: root.app
            smart: root.smart

            Column {
                spacing: 0

                Text {
                    text: qsTr("You will free")
                    font: KorvelType.font("caption")
                    color: root.secondary
                }
                Item {
                    id: totalBox
                    width: Math.min(total.implicitWidth, column.width - 30)
                    height: total.implicitHeight * total.scale

                    KorvelRollingNumber {
                        id: total
                        objectName: "total"
                        value: tray.totalSize
                        format: v => tray.totalText
                        rolls: root.animates
                        color: CollectorStyle.trayGreen
                        transformOrigin: Item.TopLeft
                        // Shrinks to 0.6 of its size before it would not fit.
                        scale: Math.max(0.6, Math.min(1, (column.width - 30) / Math.max(1, implicitWidth)))
                    }
                }
            }
        }

        // The gathered items.
        ListView {
            id: list
            objectName: "entries"
            visible: !tray.isEmpty
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, 130)
            clip: true
            spacing: 3
            model: tray.entries
            boundsBehavior: Flickable.StopAtBounds
            // A layout may round the height below a fractional content
            // height: that is no overflow.
            readonly property bool overflows: contentHeight > height + 1
            ScrollBar.vertical: ScrollBar { policy: list.overflows ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }

            delegate: Item {
                id: row
                required property var modelData
                width: ListView.view.width - (list.overflows ? 8 : 0)
                height: rowLayout.implicitHeight
                objectName: "entry"

                RowLayout {
                    id: rowLayout
                    anchors.fill: parent
                    spacing: 6

                    KorvelIcon {
                        visible: row.modelData.isSmartScan
                        symbol: "sparkles"
                        pointSize: 9
                        color: CollectorStyle.trayGreen
                        ToolTip.visible: sparkHover.hovered
                        ToolTip.text: qsTr("Added by Smart Scan")
                        Accessible.ignored: false
                        Accessible.name: qsTr("Smart Scan")
                        HoverHandler { id: sparkHover }
                    }
                    Text {
                        objectName: "name"
                        Layout.fillWidth: true
                        text: row.modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                        font: CollectorStyle.font("subheadline", 500)
                        color: Korvel.colors.text
                        ToolTip.visible: nameHover.hovered
                        ToolTip.delay: 600
                        ToolTip.text: row.modelData.path
                        HoverHandler { id: nameHover }
                    }
                    Text {
                        objectName: "size"
                        text: row.modelData.sizeText
                        font: CollectorStyle.font("caption", 600)
                        color: root.secondary
                        Layout.minimumWidth: implicitWidth
                    }
                    AbstractButton {
                        objectName: "remove"
                        implicitWidth: 16
                        implicitHeight: 16
                        Accessible.name: row.modelData.removeLabel
                        ToolTip.visible: hovered
                        ToolTip.delay: 600
                        ToolTip.text: qsTr("Remove from Collector")
                        contentItem: KorvelIcon {
                            symbol: "xmark.circle.fill"
                            pointSize: 10
                            color: root.secondary
                        }
                        onClicked: tray.remove([row.modelData.id])
                    }
                }

                // Dragged out as the item's file URL.
                MouseArea {
                    id: dragArea
                    anchors.fill: parent
                    anchors.rightMargin: 20
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    drag.target: dragProxy
                    onPressed: mouse => {
                        if (mouse.button === Qt.RightButton)
                            contextMenu.popup()
                    }
                }
                Item {
                    id: dragProxy
                    Drag.active: dragArea.drag.active
                    Drag.dragType: Drag.Automatic
                    Drag.supportedActions: Qt.CopyAction
                    Drag.mimeData: { "text/uri-list": row.modelData.url.toString() }
                }
                Menu {
                    id: contextMenu
                    MenuItem { text: qsTr("Reveal in Files"); onTriggered: tray.reveal([row.modelData.id]) }
                    MenuItem { text: qsTr("Quick Look"); onTriggered: tray.quickLook([row.modelData.id]) }
                    MenuItem { text: qsTr("Remove from Collector"); onTriggered: tray.remove([row.modelData.id]) }
                }
            }
        }

        RowLayout {
            objectName: "buttons"
            visible: !tray.isEmpty
            Layout.fillWidth: true
            spacing: 6

            SoftCapsuleButton {
                objectName: "clearOrUndo"
                prominence: "secondary"
                size: "small"
                text: tray.showsUndo ? qsTr("Undo") : qsTr("Clear")
                ToolTip.visible: tray.showsUndo && hovered
                ToolTip.text: qsTr("Take Smart Scan's items back out")
                onClicked: tray.showsUndo ? tray.undo() : tray.clear()
            }
            Item { Layout.fillWidth: true }
            SweepButton {
                objectName: "sweep"
                size: "small"
                enabled: tray.canSweep
                onClicked: tray.sweep()
            }
        }
    }

    // While a drag hovers: a dashed green edge; else a quiet one.
    Shape {
        id: edge
        anchors.fill: parent
        visible: root.isTargeted || root.increasedContrast
        readonly property real line: root.isTargeted ? 2 : 1
        readonly property real inset: line / 2
        readonly property real r: 12 - inset
        ShapePath {
            strokeWidth: edge.line
            strokeColor: root.isTargeted ? CollectorStyle.trayGreen
                                         : CollectorStyle.trayEdge(root.increasedContrast, root.secondary)
            strokeStyle: root.isTargeted ? ShapePath.DashLine : ShapePath.SolidLine
            dashPattern: [5 / edge.line, 4 / edge.line]
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            joinStyle: ShapePath.MiterJoin
            startX: edge.inset + edge.r
            startY: edge.inset
            PathLine { x: edge.width - edge.inset - edge.r; y: edge.inset }
            PathArc { x: edge.width - edge.inset; y: edge.inset + edge.r; radiusX: edge.r; radiusY: edge.r }
            PathLine { x: edge.width - edge.inset; y: edge.height - edge.inset - edge.r }
            PathArc { x: edge.width - edge.inset - edge.r; y: edge.height - edge.inset; radiusX: edge.r; radiusY: edge.r }
            PathLine { x: edge.inset + edge.r; y: edge.height - edge.inset }
            PathArc { x: edge.inset; y: edge.height - edge.inset - edge.r; radiusX: edge.r; radiusY: edge.r }
            PathLine { x: edge.inset; y: edge.inset + edge.r }
            PathArc { x: edge.inset + edge.r; y: edge.inset; radiusX: edge.r; radiusY: edge.r }
        }
    }

    DropArea {
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: drag => root.isTargeted = true
        onExited: root.isTargeted = false
        onDropped: drop => {
            root.isTargeted = false
            if (tray.drop(drop.urls))
                drop.acceptProposedAction()
        }
    }
}
