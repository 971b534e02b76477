import QtQuick
import QtQuick.Layouts
import KorvelUI

// The segmented control in its states; each one's owner writes its choice.
SceneBackdrop {
    id: scene

    property string period: "Week"
    property string mapMode: "List"
    property string sortOrder: "Name"

    component Caption: KorvelText {
        textStyle: "sectionLabel"
        color: Korvel.colors.textSecondary
    }

    ColumnLayout {
        x: 24
        y: 24
        spacing: 8

        Caption { text: "Selected: Week" }
        SoftSegmented {
            options: ["Day", "Week", "Month"]
            selection: scene.period
            onActivated: option => scene.period = option
        }
        Caption { Layout.topMargin: 8; text: "Selection not among the options" }
        SoftSegmented {
            options: ["Sunburst", "Treemap"]
            selection: scene.mapMode
            onActivated: option => scene.mapMode = option
        }
        Caption { Layout.topMargin: 8; text: "Increased contrast" }
        SoftSegmented {
            Korvel.increasedContrast: true
            options: ["Size", "Name", "Date"]
            selection: scene.sortOrder
            onActivated: option => scene.sortOrder = option
        }
    }
}
