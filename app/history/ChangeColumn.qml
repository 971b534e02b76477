import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// One of What Grew's two lists: a header with its title and the sum of the
// changes listed, then its folders, or a line saying that none changed
// enough.
ColumnLayout {
    id: root

    property ChangesModel changes
    property ChangeListModel list
    property string title
    property string symbol
    property color tint
    property string emptyText

    readonly property color legibleTint: AppColors.legibleOnOf(tint, Korvel.colors.background)

    spacing: 0

    RowLayout {
        objectName: "columnHeader"
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        spacing: 6

        KorvelIcon {
            symbol: root.symbol
            pointSize: 13
            font.weight: Font.DemiBold
            color: root.legibleTint
        }
        KorvelText {
            objectName: "title"
            textStyle: "headline"
            text: root.title
            color: root.legibleTint
        }
        Item { Layout.fillWidth: true }
        KorvelText {
            objectName: "sum"
            visible: root.list && root.list.count > 0
            textStyle: "callout"
            tabularDigits: true
            text: root.list ? root.list.sumText : ""
            color: Korvel.colors.textSecondary

            HoverHandler { id: sumPointer }
            ToolTip.visible: sumPointer.hovered
            ToolTip.delay: 800
            ToolTip.text: qsTr("Sum of the folders listed")
        }
    }

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true

        KorvelText {
            id: emptyLine
            objectName: "emptyText"
            anchors.fill: parent
            anchors.margins: 12
            visible: !root.list || root.list.count === 0
            text: root.emptyText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: Korvel.colors.textSecondary
        }

        // The inset list: rows on a rounded surface inside the column.
        Rectangle {
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            anchors.bottomMargin: 10
            visible: !emptyLine.visible
            radius: 10
            color: Korvel.colors.surface

            ListView {
                id: rows
                objectName: "rows"
                anchors.fill: parent
                anchors.topMargin: 4
                anchors.bottomMargin: 4
                clip: true
                model: root.list
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                delegate: ChangeRow {
                    width: ListView.view.width
                    changes: root.changes
                    tint: root.tint
                }
            }
        }
    }
}
