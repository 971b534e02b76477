import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// One recently scanned folder: its name, size and growth, when it was
// scanned (or that it is gone), and a star to keep it in the sidebar.
// A double-click scans it; its context menu scans, stars, reveals or
// removes it from the list. RecentTargetCardModel decides what each does.
Item {
    id: root

    property alias appModel: card.appModel
    property alias targets: card.targets
    property alias target: card.target
    readonly property alias card: card
    readonly property bool hovering: pointer.hovered

    implicitWidth: 220
    implicitHeight: row.implicitHeight + 20
    opacity: card.isMissing ? 0.55 : 1

    Accessible.role: Accessible.Button
    Accessible.name: card.accessibleLabel
    Accessible.onPressAction: card.scan()

    RecentTargetCardModel { id: card }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: StartStyle.faded(Korvel.colors.textSecondary, StartStyle.recentCardFillOpacity(root.hovering, card.isMissing))
        Behavior on color {
            enabled: !Korvel.reduceMotion
            ColorAnimation { duration: StartStyle.hoverMotion().duration; easing: StartStyle.hoverMotion().easing }
        }
    }

    HoverHandler { id: pointer }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onDoubleClicked: (mouse) => { if (mouse.button === Qt.LeftButton) card.scan() }
        onClicked: (mouse) => { if (mouse.button === Qt.RightButton) menu.popup() }
        ToolTip.visible: pointer.hovered && !star.hovered
        ToolTip.delay: 800
        ToolTip.text: card.help
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 10
        spacing: 10

        KorvelIcon {
            objectName: "symbol"
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 20
            symbol: card.symbol
            pointSize: 15
            color: Korvel.colors.textSecondary
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 2

            KorvelText {
                objectName: "name"
                Layout.fillWidth: true
                textStyle: "callout"
                weight: Font.DemiBold
                text: card.name
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
            }
            RowLayout {
                spacing: 6
                KorvelText {
                    objectName: "size"
                    tabularDigits: true
                    Layout.alignment: Qt.AlignBottom
                    textStyle: "title3"
                    text: card.sizeText
                }
                KorvelText {
                    objectName: "growth"
                    tabularDigits: true
                    Layout.alignment: Qt.AlignBottom
                    visible: card.showsGrowth
                    textStyle: "caption"
                    weight: Font.DemiBold
                    text: card.growthText
                    color: card.grew ? AppColors.orange : Korvel.colors.textSecondary
                    ToolTip.visible: growthPointer.hovered
                    ToolTip.text: card.growthHelp
                    HoverHandler { id: growthPointer }
                }
            }
            KorvelText {
                objectName: "date"
                Layout.fillWidth: true
                textStyle: "caption"
                text: card.dateText
                elide: Text.ElideRight
                color: Korvel.colors.textSecondary
            }
        }
        AbstractButton {
            id: star
            objectName: "star"
            Layout.alignment: Qt.AlignTop
            implicitWidth: 22
            implicitHeight: 22
            opacity: card.isStarred || root.hovering ? (enabled ? 1 : 0.4) : 0
            enabled: card.canStar
            Accessible.name: card.starAccessibleLabel
            ToolTip.visible: hovered
            ToolTip.delay: 800
            ToolTip.text: card.starHelp
            background: null
            contentItem: KorvelIcon {
                symbol: card.isStarred ? "star.fill" : "star"
                pointSize: 13
                color: card.isStarred ? AppColors.amber : Korvel.colors.textSecondary
            }
            onClicked: card.toggleStar()
        }
    }

    AppMenu {
        id: menu
        AppMenuItem {
            text: card.scanMenuTitle
            enabled: !card.isMissing
            onTriggered: card.scan()
        }
        AppMenuItem {
            text: card.starMenuTitle
            enabled: card.canStar
            onTriggered: card.toggleStar()
        }
        AppMenuItem {
            text: qsTr("Reveal in Files")
            enabled: !card.isMissing
            onTriggered: card.reveal()
        }
        AppMenuSeparator {}
        AppMenuItem {
            text: qsTr("Remove from Recent")
            onTriggered: card.removeFromRecent()
        }
    }
}
