import QtQuick
import QtQuick.Layouts
import KorvelUI

// SoftGlass panels and cards over a backdrop with colour, so that the
// translucent materials, hairlines and shadows can be judged.
SceneBackdrop {
    // Colour behind the glass shows how translucent each material is.
    Rectangle { x: 24; y: 40; width: 672; height: 36; radius: 18; color: KorvelAccents.teal.dark }
    Rectangle { x: 24; y: 250; width: 672; height: 36; radius: 18; color: KorvelAccents.orange.dark }

    component Label: KorvelText {
        textStyle: "callout"
        color: Korvel.colors.textSecondary
    }
    component Title: KorvelText {
        textStyle: "headline"
    }

    GridLayout {
        anchors.fill: parent
        anchors.margins: 32
        columns: 3
        rowSpacing: 28
        columnSpacing: 24

        SoftGlassPanel {
            Layout.fillWidth: true
            radius: 18; elevation: "floating"; padding: 14
            ColumnLayout { spacing: 2; Title { text: "Regular glass" } Label { text: "floating · radius 18" } }
        }
        SoftGlassPanel {
            Layout.fillWidth: true
            radius: 22; elevation: "panel"; material: "thin"; padding: 14
            ColumnLayout { spacing: 2; Title { text: "Thin glass" } Label { text: "panel · radius 22" } }
        }
        SoftGlassPanel {
            Layout.fillWidth: true
            radius: 14; elevation: "flat"; material: "clear"; padding: 14
            ColumnLayout { spacing: 2; Title { text: "Clear glass" } Label { text: "flat · no shadow" } }
        }
        SoftGlassPanel {
            Layout.fillWidth: true
            radius: 18; elevation: "panel"; padding: 14
            tint: KorvelAccents.indigo.dark
            ColumnLayout { spacing: 2; Title { text: "Tinted glass" } Label { text: "indigo wash at 0.08" } }
        }
        SoftGlassPanel {
            Layout.fillWidth: true
            Korvel.reduceTransparency: true
            radius: 18; elevation: "panel"; padding: 14
            ColumnLayout { spacing: 2; Title { text: "Solid panel" } Label { text: "Reduce Transparency" } }
        }
        SoftGlassPanel {
            Layout.fillWidth: true
            Korvel.increasedContrast: true
            radius: 18; elevation: "panel"; padding: 14
            ColumnLayout { spacing: 2; Title { text: "Increased contrast" } Label { text: "one 1-point rim" } }
        }
        SoftCard {
            Layout.fillWidth: true
            ColumnLayout { spacing: 2; Title { text: "Soft card" } Label { text: "radius 16 · padding 12" } }
        }
        SoftCard {
            Layout.fillWidth: true
            radius: 20
            elevation: "panel"
            fill: Korvel.dark ? "#1F2A24" : "#EEF8F1"
            ColumnLayout { spacing: 2; Title { text: "Filled card" } Label { text: "caller's fill · panel shadow" } }
        }
        SoftCard {
            Layout.fillWidth: true
            padding: 0
            Rectangle {
                implicitHeight: 52
                radius: 16
                color: Korvel.dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(0, 0, 0, 0.04)
                Label { anchors.centerIn: parent; text: "padding none: flush" }
            }
        }
    }
}
