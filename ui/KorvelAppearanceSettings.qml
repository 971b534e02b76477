import QtQuick
import QtQuick.Layouts
import KorvelUI

// The settings section where the user picks the appearance mode and the
// colour theme; every choice is stored and applied at once by the theme store.
ColumnLayout {
    id: root

    readonly property string themeID: KorvelThemeStore.themeID
    readonly property string singleSchemeWord: KorvelThemes.singleSchemeWord(themeID)
    readonly property int columnSpacing: 10
    readonly property int rowSpacing: 12
    readonly property int columnCount: Math.max(1, Math.floor((width + columnSpacing) / (104 + columnSpacing)))
    readonly property real columnWidth: Math.min(140, (width - columnSpacing * (columnCount - 1)) / columnCount)

    spacing: 10

    KorvelText {
        textStyle: "headline"
        text: qsTr("Appearance")
    }

    RowLayout {
        spacing: 12

        KorvelText {
            text: qsTr("Appearance")
        }
        SoftSegmented {
            objectName: "modePicker"
            options: KorvelThemes.modes.map(mode => mode.value)
            title: value => KorvelThemes.modes.find(mode => mode.value === value).title
            selection: KorvelThemeStore.mode
            onActivated: option => KorvelThemeStore.mode = option
            enabled: root.singleSchemeWord === ""
            opacity: enabled ? 1 : 0.45
        }
    }

    Grid {
        objectName: "themeGrid"
        Layout.topMargin: 4
        Layout.bottomMargin: 4
        columns: root.columnCount
        columnSpacing: root.columnSpacing
        rowSpacing: root.rowSpacing

        Repeater {
            model: KorvelThemes.themes

            ThemeSwatch {
                required property var modelData
                width: root.columnWidth
                themeID: modelData.id
                name: modelData.name
                dark: Korvel.dark
                selected: root.themeID === modelData.id
                onClicked: KorvelThemeStore.themeID = modelData.id
            }
        }
    }

    KorvelText {
        objectName: "footer"
        visible: root.singleSchemeWord !== ""
        textStyle: "caption"
        color: Korvel.colors.textSecondary
        text: qsTr("%1 is a %2-only theme.").arg(KorvelThemes.name(root.themeID)).arg(root.singleSchemeWord)
    }
}
