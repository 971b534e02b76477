import QtQuick
import QtQuick.Shapes
import KorvelUI
import Dustmere

// One volume on the start screen: a ring of its used space with the free
// amount in the middle, its name and used line below, and "Scan" under the
// pointer. Clicking it scans the volume.
Item {
    id: root

    required property string name
    required property bool hasUsage
    required property real total
    required property real available
    required property bool isInternal
    required property bool isRemovable
    property bool hovering: hoverArea.containsMouse
    readonly property alias gauge: gauge

    signal scan()

    implicitWidth: 190
    implicitHeight: stack.implicitHeight + 28

    Accessible.role: Accessible.Button
    Accessible.name: gauge.accessibleLabel
    Accessible.onPressAction: root.scan()

    VolumeGaugeModel {
        id: gauge
        name: root.name
        hasUsage: root.hasUsage
        total: root.total
        available: root.available
        isInternal: root.isInternal
        isRemovable: root.isRemovable
    }

    Rectangle {
        objectName: "card"
        anchors.fill: parent
        radius: 16
        color: StartStyle.faded(Korvel.colors.textSecondary, StartStyle.gaugeFillOpacity(root.hovering, Korvel.increasedContrast))
        border.width: Korvel.increasedContrast ? 1 : 0
        border.color: StartStyle.faded(Korvel.colors.textSecondary, 0.5)
        Behavior on color {
            enabled: !Korvel.reduceMotion
            ColorAnimation { duration: StartStyle.hoverMotion().duration; easing: StartStyle.hoverMotion().easing }
        }
    }

    Column {
        id: stack
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 14
        spacing: 10

        Item {
            objectName: "ring"
            width: 128
            height: 128
            anchors.horizontalCenter: parent.horizontalCenter

            Shape {
                anchors.fill: parent
                ShapePath {
                    objectName: "track"
                    strokeWidth: 12
                    strokeColor: StartStyle.faded(Korvel.colors.textSecondary, StartStyle.gaugeTrackOpacity(Korvel.increasedContrast))
                    fillColor: "transparent"
                    capStyle: ShapePath.FlatCap
                    PathAngleArc { centerX: 64; centerY: 64; radiusX: 58; radiusY: 58; startAngle: -90; sweepAngle: 359.99 }
                }
            }
            Shape {
                objectName: "usedArc"
                anchors.fill: parent
                visible: gauge.arcFraction > 0
                ShapePath {
                    strokeWidth: 12
                    strokeColor: gauge.levelColor
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    PathAngleArc {
                        centerX: 64; centerY: 64; radiusX: 58; radiusY: 58
                        startAngle: -90
                        sweepAngle: Math.min(359.99, 360 * gauge.arcFraction)
                    }
                }
            }
            Column {
                anchors.centerIn: parent
                width: parent.width - 36
                Text {
                    objectName: "free"
                    width: parent.width
                    height: 26
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: gauge.freeText
                    font.family: KorvelType.systemFont(22, 600).family
                    font.pixelSize: 22
                    font.weight: Font.DemiBold
                    font.letterSpacing: -0.2
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 13
                    color: Korvel.colors.text
                }
                KorvelText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    textStyle: "subheadline"
                    weight: Font.Medium
                    text: qsTr("free")
                    color: Korvel.colors.textSecondary
                }
            }
        }

        Column {
            width: parent.width
            spacing: 2

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 5
                width: Math.min(implicitWidth, parent.width)
                KorvelIcon {
                    objectName: "driveSymbol"
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: gauge.symbol
                    color: Korvel.colors.textSecondary
                }
                KorvelText {
                    objectName: "name"
                    width: Math.min(implicitWidth, stack.width - 25)
                    textStyle: "headline"
                    text: root.name
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }
            }
            KorvelText {
                objectName: "used"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textStyle: "caption"
                text: gauge.usedText
                elide: Text.ElideRight
                color: Korvel.colors.textSecondary
            }
        }

        KorvelText {
            objectName: "hint"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textStyle: "sectionLabel"
            text: root.hovering ? qsTr("Scan") : " "
            color: AppColors.deepGreen
        }
    }

    MouseArea {
        id: hoverArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.scan()
    }
}
