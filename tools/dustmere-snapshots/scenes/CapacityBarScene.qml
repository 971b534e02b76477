import QtQuick
import QtQuick.Layouts
import KorvelUI
import Dustmere

// CapacityBar at the sidebar's 4 points and at 8, through every level.
Rectangle {
    implicitWidth: 460
    implicitHeight: 220
    color: Korvel.colors.background

    GridLayout {
        anchors.fill: parent
        anchors.margins: 20
        columns: 3
        columnSpacing: 16
        rowSpacing: 14

        Repeater {
            model: [["No size known", 0, 0], ["Almost empty", 1000e9, 999e9], ["Normal (60 %)", 1000e9, 400e9],
                    ["Low (90 %)", 1000e9, 100e9], ["Critical (99.6 %)", 1000e9, 4e9]]
            delegate: RowLayout {
                required property var modelData
                Layout.columnSpan: 3
                spacing: 16
                Text {
                    Layout.preferredWidth: 120
                    text: modelData[0]
                    font: KorvelType.font("footnote")
                    color: Korvel.colors.textSecondary
                }
                CapacityBar {
                    Layout.preferredWidth: 140
                    Layout.preferredHeight: 4
                    total: modelData[1]
                    available: modelData[2]
                }
                CapacityBar {
                    Layout.preferredWidth: 140
                    Layout.preferredHeight: 8
                    total: modelData[1]
                    available: modelData[2]
                }
            }
        }
    }
}
