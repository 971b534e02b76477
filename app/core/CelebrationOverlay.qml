import QtQuick
import KorvelUI
import Dustmere

// Over the whole window after a sweep or an emptied Trash that freed space:
// the freed figure rolls up in a card, then the card goes. 3.6 s after a
// celebration appears it is ended, unless a newer one has replaced it (the
// model compares the id).
Item {
    id: root
    objectName: "celebrationOverlay"

    property AppModel model: AppModel
    readonly property var celebration: model ? model.celebration : undefined
    readonly property bool shown: celebration !== undefined && celebration !== null
    readonly property bool reduceMotion: Korvel.reduceMotion

    // Only for tests: how long a celebration stays.
    property int lifetime: 3600

    enabled: false // never takes the pointer

    onCelebrationChanged: {
        if (celebration !== undefined && celebration !== null) {
            lifeTimer.celebrationId = celebration.id
            lifeTimer.restart()
            figure.value = 0
            figure.value = celebration.freed
        }
    }

    Timer {
        id: lifeTimer
        property string celebrationId
        interval: root.lifetime
        onTriggered: if (root.model) root.model.endCelebration(celebrationId)
    }

    Rectangle {
        id: card
        objectName: "celebrationCard"
        anchors.centerIn: parent
        width: Math.max(220, content.implicitWidth + 56)
        height: content.implicitHeight + 44
        radius: 22
        color: Korvel.colors.elevated
        border.width: 1
        border.color: Korvel.colors.separator
        opacity: root.shown ? 1 : 0
        scale: root.shown || root.reduceMotion ? 1 : 0.9
        Behavior on opacity { NumberAnimation { duration: root.reduceMotion ? 150 : 250 } }
        Behavior on scale { NumberAnimation { duration: 300; easing.type: Easing.OutBack } }

        Column {
            id: content
            anchors.centerIn: parent
            spacing: 4

            KorvelIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "checkmark.circle.fill"
                pointSize: 28
                color: Korvel.tint
            }
            KorvelRollingNumber {
                id: figure
                objectName: "celebrationFigure"
                anchors.horizontalCenter: parent.horizontalCenter
                format: v => DisplayTexts.byteSize(v)
            }
            KorvelText {
                objectName: "celebrationCaption"
                anchors.horizontalCenter: parent.horizontalCenter
                text: !root.shown ? ""
                      : root.celebration.hasCaption ? root.celebration.caption
                      : DisplayTexts.itemCount(root.celebration.count)
                textFormat: Text.PlainText
                textStyle: "callout"
                color: Korvel.colors.textSecondary
            }
        }
    }
}
