import QtQuick
import KorvelUI
import Dustmere

// What the map's colours mean: a dot per space category, the ring of items
// safe to sweep and the stroke of items to keep. Its texts take the font
// given to it.
Row {
    id: root

    property font font: KorvelType.font("subheadline", 1)
    property color textColor: Korvel.colors.textSecondary

    spacing: 10
    Accessible.role: Accessible.StaticText
    Accessible.name: CategoryLegendModel.entries.map(entry => entry.title)
                         .concat([qsTr("Safe to sweep"), qsTr("Keep")]).join(", ")

    Repeater {
        model: CategoryLegendModel.entries
        delegate: Row {
            required property var modelData
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Rectangle {
                width: 8
                height: 8
                radius: 4
                color: modelData.color
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: modelData.title
                font: root.font
                color: root.textColor
                Accessible.ignored: true
            }
        }
    }
    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        Rectangle {
            width: 9
            height: 9
            radius: 4.5
            color: "transparent"
            border.width: 2
            border.color: AppColors.green
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: qsTr("Safe to sweep")
            font: root.font
            color: root.textColor
            Accessible.ignored: true
        }
    }
    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        // A short diagonal stroke.
        Item {
            width: 8
            height: 8
            anchors.verticalCenter: parent.verticalCenter
            Rectangle {
                anchors.centerIn: parent
                width: 10
                height: 1.5
                rotation: -45
                antialiasing: true
                color: AppColors.red
            }
        }
        Text {
            text: qsTr("Keep")
            font: root.font
            color: root.textColor
            Accessible.ignored: true
        }
    }
}
