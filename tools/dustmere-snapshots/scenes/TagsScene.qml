import QtQuick
import QtQuick.Layouts
import KorvelUI
import Dustmere

// DMTag: the four safety labels, the category colours and plain tags.
Rectangle {
    implicitWidth: 520
    implicitHeight: 190
    color: Korvel.colors.background

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 14

        Text {
            text: "Safety labels"
            font: KorvelType.font("sectionLabel")
            color: Korvel.colors.textSecondary
        }
        Row {
            spacing: 8
            Repeater {
                model: ["safe", "regenerates", "review", "risky"]
                DMTag {
                    required property string modelData
                    readonly property var badge: SafetyLabels.badge(modelData)
                    text: badge.title
                    symbol: badge.symbol
                    color: badge.color
                }
            }
        }
        Text {
            text: "Categories and plain tags"
            font: KorvelType.font("sectionLabel")
            color: Korvel.colors.textSecondary
        }
        Row {
            spacing: 8
            Repeater {
                model: [["developer", "Developer"], ["media", "Media"], ["apps", "Apps"],
                        ["system", "System & Library"], ["other", "Other"]]
                DMTag {
                    required property var modelData
                    text: modelData[1]
                    color: AppColors.categoryColorNamed(0, modelData[0])
                }
            }
        }
        Row {
            spacing: 8
            DMTag { text: "In Collector"; symbol: "tray.full"; color: AppColors.accent.dark }
            DMTag { text: "Grew 2.1 GB"; color: AppColors.orange }
            DMTag { text: "Unknown"; color: AppColors.grey }
        }
    }
}
