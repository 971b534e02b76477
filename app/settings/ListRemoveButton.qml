import QtQuick
import QtQuick.Templates as T
import KorvelUI
import Dustmere

// The borderless minus at the end of a settings list's row. `help` shows as
// its tooltip; `accessibleName` names it for assistive technology.
T.Button {
    id: root

    property string help
    property string accessibleName

    implicitWidth: 20
    implicitHeight: 20
    padding: 0
    focusPolicy: Qt.TabFocus
    Accessible.name: accessibleName
    opacity: down ? 0.6 : 1

    contentItem: KorvelIcon {
        symbol: "minus.circle.fill"
        pointSize: 14
        color: pointer.hovered ? Korvel.colors.text : Korvel.colors.textSecondary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Item {}

    HoverHandler { id: pointer }
    PlainToolTip { visible: pointer.hovered && root.help !== ""; text: root.help }
}
