import QtQuick
import QtQuick.Layouts
import KorvelUI
import Dustmere

// The card at the top of the start screen that leads back to the map of the
// last finished scan, without scanning again.
Item {
    id: root

    property string name
    property string sizeText
    property string accessibleLabel

    signal show()

    implicitWidth: hover.implicitWidth
    implicitHeight: hover.implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: accessibleLabel
    Accessible.onPressAction: root.show()

    SoftHover {
        id: hover
        anchors.fill: parent
        effect: "lift"
        liftScale: 1.02

        SoftCard {
            radius: 16
            elevation: "card"
            leftPadding: 16
            rightPadding: 16
            topPadding: 12
            bottomPadding: 12

            RowLayout {
                spacing: 12

                KorvelIcon {
                    symbol: "circle.circle"
                    font.pixelSize: 22
                    color: AppColors.deepGreen
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    KorvelText {
                        objectName: "name"
                        Layout.fillWidth: true
                        textStyle: "headline"
                        text: root.name
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                    }
                    KorvelText {
                        objectName: "size"
                        tabularDigits: true
                        Layout.fillWidth: true
                        textStyle: "subheadline"
                        weight: Font.Medium
                        text: root.sizeText
                        color: Korvel.colors.textSecondary
                    }
                }
                RowLayout {
                    spacing: 4
                    KorvelText {
                        textStyle: "sectionLabel"
                        text: qsTr("Back to Map")
                        color: AppColors.deepGreen
                    }
                    KorvelIcon {
                        symbol: "arrow.right"
                        pointSize: 11
                        color: AppColors.deepGreen
                    }
                }
            }
        }
    }

    TapHandler { onTapped: root.show() }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
