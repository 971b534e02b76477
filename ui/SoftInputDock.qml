import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import KorvelUI

// A composer-like block: a text field on top, a row of accessories under it.
//     SoftInputDock { surface: "inset"; placeholder: "Note…"; leading: [ … ]; trailing: [ … ] }
// `field` may be replaced by any item.
T.Control {
    id: root

    property string surface: "panel" // panel: a glass panel; inset: a lighter well
    property real radius: 18
    property string placeholder
    property alias text: defaultField.text
    property Item field: SoftDockTextField {
        id: defaultField
        placeholderText: root.placeholder
        onSubmitted: root.submitted()
    }
    property alias leading: leadingRow.data
    property alias trailing: trailingRow.data
    signal submitted()

    readonly property bool isDark: Korvel.dark
    readonly property bool reduceTransparency: Korvel.reduceTransparency

    function placeField() {
        if (field) {
            field.parent = fieldHolder
            field.anchors.fill = fieldHolder
        }
    }
    onFieldChanged: placeField()
    Component.onCompleted: placeField()

    padding: 16
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    contentItem: ColumnLayout {
        spacing: 12

        Item {
            id: fieldHolder
            Layout.fillWidth: true
            Layout.leftMargin: 6
            Layout.rightMargin: 6
            implicitHeight: root.field ? root.field.implicitHeight : 0
            implicitWidth: root.field ? root.field.implicitWidth : 0
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: SoftGlass.size.controlRegular
            spacing: 4
            Row { id: leadingRow; spacing: 4 }
            Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
            Row { id: trailingRow; spacing: 4 }
        }
    }

    background: Item {
        SoftGlassPanel {
            visible: root.surface === "panel"
            anchors.fill: parent
            radius: root.radius
            elevation: "panel"
        }
        Item {
            visible: root.surface === "inset"
            anchors.fill: parent

            SoftSurfaceShadow {
                cornerRadius: root.radius
                shadow: SoftGlass.insetDockShadow(root.isDark)
            }
            Rectangle {
                anchors.fill: parent
                radius: root.radius
                antialiasing: true
                color: SoftGlass.insetDockFill(root.isDark, root.reduceTransparency)
            }
            SoftHairlineOverlay {
                anchors.fill: parent
                radius: root.radius
                hairline: SoftGlass.insetDockHairline(root.isDark, Korvel.increasedContrast, root.reduceTransparency)
            }
        }
    }
}
