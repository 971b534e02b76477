import QtQuick
import QtQuick.Layouts
import KorvelUI
import Dustmere

// One permission of the Access pane: its symbol, name and status, what needs
// it, and, until it is granted, Re-check and the button that asks for it.
RowLayout {
    id: row

    property string title
    property string systemImage
    property string affects
    property int state: AccessCenterModel.Checking
    // The status label's words and symbol for `state`.
    property string statusTitle
    property string statusSymbol
    // The button that asks for the permission; none when empty.
    property string primaryTitle
    property string note

    signal recheck()
    signal primary()

    readonly property color stateColor: state === AccessCenterModel.Granted ? CollectorStyle.systemGreen(Korvel.dark)
                                      : state === AccessCenterModel.Missing ? CollectorStyle.systemOrange(Korvel.dark)
                                      : Korvel.colors.textSecondary

    spacing: 12

    KorvelIcon {
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 4
        Layout.preferredWidth: 24
        symbol: row.systemImage
        pointSize: KorvelType.font("title3").pixelSize * 0.8
        color: Korvel.accent.dark
    }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: 4
        Layout.bottomMargin: 4
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Text {
                objectName: "accessTitle"
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                font: KorvelType.font("headline")
                color: Korvel.colors.text
            }
            Row {
                objectName: "accessStatus"
                spacing: 4
                readonly property string text: statusText.text

                KorvelIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: row.statusSymbol
                    pointSize: 11
                    color: row.stateColor
                }
                Text {
                    id: statusText
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.statusTitle
                    font: KorvelType.font("callout")
                    color: row.stateColor
                }
            }
        }
        Text {
            Layout.fillWidth: true
            text: qsTr("Affects: %1").arg(row.affects)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: KorvelType.font("footnote")
            color: Korvel.colors.textSecondary
        }
        Text {
            objectName: "accessNote"
            visible: row.note !== ""
            Layout.fillWidth: true
            text: row.note
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: KorvelType.font("footnote")
            color: AppColors.red
        }
        RowLayout {
            visible: row.state !== AccessCenterModel.Granted
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 8

            Item { Layout.fillWidth: true }
            SoftCapsuleButton {
                objectName: "recheck"
                prominence: "secondary"
                size: "small"
                text: qsTr("Re-check")
                enabled: row.state !== AccessCenterModel.Checking
                Accessible.name: qsTr("Re-check %1").arg(row.title)
                onClicked: row.recheck()
            }
            SoftCapsuleButton {
                objectName: "primary"
                visible: row.primaryTitle !== ""
                prominence: "secondary"
                size: "small"
                text: row.primaryTitle
                Accessible.name: qsTr("%1 for %2").arg(row.primaryTitle).arg(row.title)
                onClicked: row.primary()
            }
        }
    }
}
