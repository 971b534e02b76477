import QtQuick
import KorvelUI
import Dustmere
import DustmereSnapshots

// The Smart Scan button at the start screen's width: idle, measuring, with
// Smart Scan's items queued (1.7 GB), hovered, in increased contrast, and
// the compact variant (never a size) over the same queue.
Rectangle {
    Korvel.accent: KorvelAccents.green
    implicitWidth: 520
    implicitHeight: column.implicitHeight + 40
    color: Korvel.colors.background

    CollectorFixture { id: empty; preset: "empty" }
    CollectorFixture { id: queued; preset: "mixed" }

    component Labelled: Row {
        property string label
        default property alias button: slot.data
        spacing: 16
        KorvelText { width: 150; text: parent.label; textStyle: "callout"; color: Korvel.colors.textSecondary; anchors.verticalCenter: parent.verticalCenter }
        Item { id: slot; width: 220; height: 40 }
    }

    Column {
        id: column
        x: 20
        y: 20
        spacing: 10
        Labelled { label: "idle"; SmartScanButton { width: 220; model: empty.app } }
        Labelled { label: "measuring"; SmartScanButton { width: 220; model: empty.app; measuring: true } }
        Labelled { label: "queued"; SmartScanButton { width: 220; model: queued.app } }
        Labelled { label: "hovered"; SmartScanButton { width: 220; model: queued.app; hovering: true } }
        Labelled { label: "increased contrast"; SmartScanButton { width: 220; model: queued.app; hovering: true; Korvel.increasedContrast: true } }
        Labelled { label: "compact"; SmartScanButton { width: 220; model: queued.app; compact: true } }
    }
}
