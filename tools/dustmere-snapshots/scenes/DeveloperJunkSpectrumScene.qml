import QtQuick
import QtQuick.Layouts
import KorvelUI
import Dustmere
import DustmereSnapshots

// The Developer Junk spectrum with its groups spread, one group alone, tiny
// groups beside a large one and nothing measured, at the header's width and
// a narrow one; under them the size gauge from empty to overfull in each
// group's colour.
Rectangle {
    implicitWidth: 760
    implicitHeight: 400
    color: Korvel.colors.background

    DeveloperJunkFixture { id: fixture }

    ColumnLayout {
        id: column
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 14

        Repeater {
            model: [
                ["Spread", {xcode: 41.2e9, simulators: 12.6e9, packageCaches: 8.3e9, projects: 23.9e9,
                            worktrees: 1.4e9, toolchains: 6.1e9, ai: 15.7e9, containers: 30.5e9}],
                ["One group", {packageCaches: 3.4e9}],
                ["Tiny groups", {projects: 120e9, xcode: 20e6, ai: 4e6, containers: 1e6}],
                ["Nothing", {}]
            ]
            delegate: RowLayout {
                required property var modelData
                spacing: 16
                Text {
                    Layout.preferredWidth: 90
                    Layout.alignment: Qt.AlignTop
                    text: modelData[0]
                    font: KorvelType.font("footnote")
                    color: Korvel.colors.textSecondary
                }
                JunkSpectrum {
                    Layout.preferredWidth: 380
                    Layout.alignment: Qt.AlignTop
                    model: fixture.spectrum(modelData[1])
                }
                JunkSpectrum {
                    Layout.preferredWidth: 210
                    Layout.alignment: Qt.AlignTop
                    model: fixture.spectrum(modelData[1])
                }
            }
        }

        Repeater {
            model: [["xcode", 0], ["simulators", 0.03], ["packageCaches", 0.4], ["projects", 0.75],
                    ["ai", 1], ["containers", 1.3], ["worktrees", NaN]]
            delegate: RowLayout {
                required property var modelData
                spacing: 16
                Text {
                    Layout.preferredWidth: 210
                    text: DeveloperJunkStyle.groupTitle(modelData[0]) + " · " + modelData[1]
                    font: KorvelType.font("footnote")
                    color: Korvel.colors.textSecondary
                }
                SizeGauge {
                    Layout.preferredWidth: 90
                    Layout.preferredHeight: 6
                    fraction: modelData[1]
                    color: DeveloperJunkStyle.groupColor(modelData[0])
                }
            }
        }
    }
}
