import QtQuick
import QtQuick.Window
import KorvelUI
import Dustmere

// One line that says which of the user's exclusions a search skips, with
// "Edit…" to change them in the settings window; nothing while no rule is on.
Row {
    id: root

    // The widest the line may be; the summary is cut at its end beyond it.
    property real maximumWidth: 320
    readonly property string summary: ExclusionStore.summaryText
    // Its width with the whole summary.
    readonly property real naturalWidth: symbol.implicitWidth + label.implicitWidth + edit.implicitWidth + 2 * spacing

    visible: summary !== ""
    spacing: 6

    KorvelIcon {
        id: symbol
        anchors.verticalCenter: parent.verticalCenter
        symbol: "eye.slash"
        pointSize: 11
        color: Korvel.colors.textSecondary
        Accessible.ignored: true
    }
    KorvelText {
        id: label
        objectName: "exclusionsSummary"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, Math.min(implicitWidth, root.maximumWidth - symbol.implicitWidth - edit.implicitWidth - 2 * root.spacing))
        textStyle: "footnote"
        text: qsTr("Skipping %1").arg(root.summary)
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        color: Korvel.colors.textSecondary
    }
    LinkButton {
        id: edit
        objectName: "editExclusions"
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("Edit…")
        onClicked: {
            const window = root.Window.window
            if (window && typeof window.showSettings === "function")
                window.showSettings("exclusions")
        }
    }
}
