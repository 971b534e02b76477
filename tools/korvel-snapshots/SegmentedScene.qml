import QtQuick
import QtQuick.Layouts
import KorvelUI

// The segmented control in its states.
Rectangle {
    color: Korvel.colors.background

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 14

        KorvelText { textStyle: "sectionLabel"; color: Korvel.colors.textSecondary; text: "Selected: Week" }
        SoftSegmented { options: ["Day", "Week", "Month"]; selection: "Week" }
        KorvelText { textStyle: "sectionLabel"; color: Korvel.colors.textSecondary; text: "Selection not among the options" }
        SoftSegmented { options: ["Sunburst", "Treemap"]; selection: "List" }
        KorvelText { textStyle: "sectionLabel"; color: Korvel.colors.textSecondary; text: "Increased contrast" }
        SoftSegmented { Korvel.increasedContrast: true; options: ["Size", "Name", "Date"]; selection: "Name" }
        Item { Layout.fillHeight: true }
    }
}
