import QtQuick
import KorvelUI
import Dustmere

// The words in the sunburst's hub: what it stands for, how big it is, its
// share, the free space, a known-location line and what waits in the
// Collector; while a scan runs, "Scanning" and the live counters. The canvas
// gives it its frame inside the hub; texts shorten in the middle and figures
// and the collected line shrink to half their size before they would not fit.
Item {
    id: root

    property hubReadoutContent content
    readonly property color secondary: Korvel.colors.textSecondary
    // The hub's green, deepened where it would be too pale to read on the hub.
    readonly property color green: AppColors.legibleOnOf(AppColors.green, Korvel.colors.surface)

    Accessible.role: Accessible.StaticText
    Accessible.name: [content.title, content.amount, content.files, content.subline, content.knownApp,
                      content.collected].filter(t => t !== "").join(", ")

    Column {
        anchors.centerIn: parent
        width: root.width
        spacing: 2

        KorvelText {
            objectName: "title"
            width: parent.width
            textStyle: "sectionLabel"
            text: root.content.title
            textFormat: Text.PlainText
            color: root.secondary
            elide: Text.ElideMiddle
            horizontalAlignment: Text.AlignHCenter
            Accessible.ignored: true
        }
        FittedFigure {
            objectName: "amount"
            anchors.horizontalCenter: parent.horizontalCenter
            available: parent.width
            text: root.content.amount
            textStyle: root.content.large ? "numeral" : "title2"
            // The results' map waits hidden, its hub empty, while a scan runs:
            // room for the size it then shows ("123.4 GB").
            reservedCells: 8
        }
        KorvelText {
            objectName: "files"
            visible: text !== ""
            width: parent.width
            textStyle: "caption"
            text: root.content.files
            textFormat: Text.PlainText
            color: root.secondary
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            Accessible.ignored: true
        }
        KorvelText {
            objectName: "subline"
            visible: text !== ""
            width: parent.width
            textStyle: "caption"
            weight: root.content.sublineIsFree ? Font.DemiBold : Font.Medium
            text: root.content.subline
            textFormat: Text.PlainText
            color: root.content.sublineIsFree ? root.green : root.secondary
            elide: Text.ElideMiddle
            horizontalAlignment: Text.AlignHCenter
            Accessible.ignored: true
        }
        KnownLocationHubLine {
            objectName: "knownLocation"
            visible: root.content.knownApp !== ""
            anchors.horizontalCenter: parent.horizontalCenter
            maximumWidth: parent.width
            app: root.content.knownApp
            help: root.content.knownHelp
        }
        // Shrinks down to half its size before it shortens in the middle.
        KorvelText {
            objectName: "collected"
            visible: text !== ""
            width: parent.width
            textStyle: "caption"
            weight: Font.DemiBold
            fontSizeMode: Text.HorizontalFit
            minimumPointSize: Math.floor(KorvelType.font("caption").pointSize / 2)
            text: root.content.collected
            textFormat: Text.PlainText
            color: root.green
            opacity: 0.85
            elide: Text.ElideMiddle
            horizontalAlignment: Text.AlignHCenter
            Accessible.ignored: true
        }
    }
}
