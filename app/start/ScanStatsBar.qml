import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// The floating bar over the scanning screen: which folder is being scanned,
// the path being read, the running figures and Cancel (also Escape). It
// follows the progress model itself, so that its updates redraw only the bar.
SoftGlassPanel {
    id: root

    property ScanProgressModel progress
    property string rootName
    property string title
    readonly property bool showsFullFigures: stats.fullFiguresFit(width, fullFigures.implicitWidth,
                                                                           cancelButton.implicitWidth)

    signal cancel()

    radius: height / 2
    elevation: "panel"
    material: "regular"
    leftPadding: 14
    rightPadding: 14
    topPadding: 6
    bottomPadding: 6

    RowLayout {
        spacing: 14

        // In the row: everything declared in the panel becomes its content.
        ScanStatsModel {
            id: stats
            progress: root.progress
        }

        ColumnLayout {
            objectName: "nameColumn"
            Layout.fillWidth: true
            Layout.minimumWidth: 80
            Layout.maximumWidth: Math.max(80, implicitWidth)
            spacing: 0

            KorvelText {
                id: titleText
                objectName: "title"
                Layout.fillWidth: true
                textStyle: "headline"
                text: root.title
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                ToolTip.visible: titlePointer.hovered
                ToolTip.delay: 800
                ToolTip.text: root.rootName
                HoverHandler { id: titlePointer }
            }
            KorvelText {
                objectName: "currentPath"
                Layout.fillWidth: true
                Layout.maximumWidth: 360
                textStyle: "monoSmall"
                text: stats.currentPath
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                color: Korvel.colors.textSecondary
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 8
        }
        Row {
            id: fullFigures
            objectName: "fullFigures"
            visible: root.showsFullFigures
            spacing: 14
            ScanFigure { objectName: "found"; value: stats.foundText; label: qsTr("found") }
            ScanFigure { objectName: "files"; value: stats.filesText; label: qsTr("files") }
            ScanFigure { objectName: "folders"; value: stats.foldersText; label: qsTr("folders") }
            ScanFigure {
                objectName: "unreadable"
                visible: stats.showsUnreadable
                value: stats.unreadableText
                label: qsTr("unreadable")
            }
        }
        Row {
            objectName: "compactFigures"
            visible: !root.showsFullFigures
            spacing: 14
            ScanFigure { value: stats.foundText; label: qsTr("found") }
            ScanFigure { value: stats.filesText; label: qsTr("files") }
        }
        KorvelButton {
            id: cancelButton
            objectName: "cancel"
            kind: "quiet"
            topPadding: 4
            bottomPadding: 4
            leftPadding: 10
            rightPadding: 10
            text: qsTr("Cancel")
            onClicked: root.cancel()
        }
    }
}
