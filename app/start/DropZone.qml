import QtQuick
import QtQuick.Shapes
import KorvelUI
import Dustmere

// The start screen's drop zone: a dashed rounded frame with a folder symbol,
// "Drop a folder here to scan it" and "Choose Folder…". It takes dragged
// URLs and hands them to `screen`, which decides; while a drag is over it
// the symbol and the frame turn to the accent colour.
Item {
    id: root

    required property StartScreenModel screen
    property bool isDropTargeted: false
    readonly property color markColor: isDropTargeted ? Korvel.accent.dark : Korvel.colors.textSecondary

    implicitHeight: stack.implicitHeight + 60
    implicitWidth: 280

    Shape {
        id: frame
        objectName: "frame"
        anchors.fill: parent
        readonly property real r: 14
        readonly property real inset: 1 // half the line: drawn inside the shape
        readonly property real w: width - inset
        readonly property real h: height - inset
        ShapePath {
            strokeWidth: 2
            strokeColor: root.isDropTargeted ? root.markColor : StartStyle.faded(root.markColor, 0.4)
            fillColor: "transparent"
            strokeStyle: ShapePath.DashLine
            dashPattern: [3.5, 2.5] // 7 on, 5 off, in line widths
            dashOffset: 0
            capStyle: ShapePath.FlatCap
            joinStyle: ShapePath.MiterJoin
            startX: frame.inset + frame.r; startY: frame.inset
            PathLine { x: frame.w - frame.r; y: frame.inset }
            PathArc { x: frame.w; y: frame.inset + frame.r; radiusX: frame.r; radiusY: frame.r }
            PathLine { x: frame.w; y: frame.h - frame.r }
            PathArc { x: frame.w - frame.r; y: frame.h; radiusX: frame.r; radiusY: frame.r }
            PathLine { x: frame.inset + frame.r; y: frame.h }
            PathArc { x: frame.inset; y: frame.h - frame.r; radiusX: frame.r; radiusY: frame.r }
            PathLine { x: frame.inset; y: frame.inset + frame.r }
            PathArc { x: frame.inset + frame.r; y: frame.inset; radiusX: frame.r; radiusY: frame.r }
        }
    }

    Column {
        id: stack
        anchors.centerIn: parent
        width: parent.width - 40
        spacing: 12

        KorvelIcon {
            objectName: "symbol"
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: "folder.badge.plus"
            font.pixelSize: 40
            color: root.markColor
        }
        KorvelText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textStyle: "headline"
            text: qsTr("Drop a folder here to scan it")
            wrapMode: Text.WordWrap
        }
        KorvelButton {
            objectName: "chooseFolder"
            anchors.horizontalCenter: parent.horizontalCenter
            kind: "quiet"
            topPadding: 9
            bottomPadding: 9
            leftPadding: 18
            rightPadding: 18
            text: qsTr("Choose Folder…")
            onClicked: root.screen.chooseFolder()
        }
    }

    DropArea {
        objectName: "dropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: root.isDropTargeted = true
        onExited: root.isDropTargeted = false
        onDropped: (drop) => {
            root.isDropTargeted = false
            if (root.screen.drop(drop.urls)) {
                drop.acceptProposedAction()
            } else {
                drop.accepted = false
            }
        }
    }
}
