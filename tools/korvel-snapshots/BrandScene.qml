import QtQuick
import QtQuick.Layouts
import KorvelUI

// The flat brand components and the brand motion components.
SceneBackdrop {
    Korvel.accent: KorvelAccents.green

    property int checks: 0
    Timer { interval: 100; running: true; onTriggered: parent.checks = 1 }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        KorvelSectionHeader {
            Layout.fillWidth: true
            title: "Brand components"
            KorvelPill { text: "tinted"; systemImage: "sparkles"; tinted: true }
            KorvelPill { text: "plain" }
        }
        RowLayout {
            spacing: 10
            KorvelButton { text: "Prominent" }
            KorvelButton { text: "Quiet"; kind: "quiet" }
            KorvelButton { text: "Disabled"; enabled: false }
            KorvelButton { text: "Contrast"; kind: "quiet"; Korvel.increasedContrast: true }
            KorvelPulseDot { size: 8 }
            KorvelCheckPop { trigger: parent.parent.parent.checks }
            KorvelRollingNumber { value: 1284; format: v => Number(v).toLocaleString(Qt.locale("en_US"), "f", 0) + " MB" }
        }
        RowLayout {
            spacing: 16
            KorvelCard {
                Layout.alignment: Qt.AlignTop
                ColumnLayout {
                    spacing: 4
                    Text { text: "Card"; font: KorvelType.systemFont(13, 600); color: Korvel.colors.text }
                    Text { text: "Lifts on hover"; font: KorvelType.systemFont(11, 400); color: Korvel.colors.textSecondary }
                }
            }
            KorvelAppear {
                Layout.alignment: Qt.AlignTop
                index: 1
                KorvelCard {
                    lifts: false
                    Text { text: "Appears 40 ms later"; font: KorvelType.systemFont(13, 400); color: Korvel.colors.text }
                }
            }
        }
        KorvelEmptyState {
            Layout.fillWidth: true
            Layout.fillHeight: true
            systemImage: "tray"
            title: "Nothing collected yet"
            message: "Items you gather from the disk map wait here until you sweep them to the Trash."
            KorvelButton { text: "Scan a Folder" }
        }
    }
}
