import QtQuick
import QtQuick.Templates as T
import KorvelUI

// A small preview of one theme's palette, with its name under it.
T.AbstractButton {
    id: root

    property string themeID
    property string name
    property bool dark
    property bool selected
    readonly property var colors: KorvelThemes.swatch(themeID, dark)

    objectName: "swatch-" + themeID
    implicitHeight: column.implicitHeight
    Accessible.name: name
    Accessible.selected: selected

    contentItem: Column {
        id: column
        spacing: 6

        Rectangle {
            objectName: "preview"
            width: root.width
            height: 58
            radius: 8
            color: root.colors.bg

            Column {
                x: 8
                y: 8
                spacing: 4
                Rectangle { width: 34; height: 4; radius: 2; color: root.colors.text; opacity: 0.85 }
                Rectangle { width: 48; height: 4; radius: 2; color: root.colors.text; opacity: 0.4 }
                Row {
                    spacing: 4
                    Rectangle { width: 30; height: 14; radius: 3; color: root.colors.surface }
                    Rectangle { width: 18; height: 14; radius: 3; color: root.colors.accent }
                }
            }

            Rectangle {
                readonly property var edge: KorvelThemes.swatchBorder(root.selected, Korvel.tint, Korvel.colors.text)
                objectName: "border"
                anchors.fill: parent
                radius: 8
                color: "transparent"
                border.width: edge.width
                border.color: edge.color
            }
        }

        KorvelText {
            width: root.width
            text: root.name
            textStyle: "caption"
            elide: Text.ElideRight
            color: root.selected ? Korvel.colors.text : Korvel.colors.textSecondary
        }
    }
}
