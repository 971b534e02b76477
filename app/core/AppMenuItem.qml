import QtQuick
import QtQuick.Templates as T
import KorvelUI
import Dustmere

// One entry of an AppMenu: a command with its key on the right, a check mark
// when `checkMark` is set, or, as `note`, a line of explanation that cannot
// be chosen. `separator` makes it a divider (for menus built from a model).
T.MenuItem {
    id: control

    property bool checkMark: false
    property bool note: false
    property bool separator: false
    readonly property string shortcutText: action ? MenuShortcuts.nativeText(action.shortcut) : ""
    readonly property bool lit: (highlighted || down) && enabled && !note && !separator

    // The widest the entry may make its menu; a longer title is cut at its end.
    property real maximumWidth: 100000

    implicitWidth: Math.min(maximumWidth, Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                                   implicitContentWidth + leftPadding + rightPadding))
    implicitHeight: separator ? 9 : Math.max(implicitBackgroundHeight + topInset + bottomInset,
                                             implicitContentHeight + topPadding + bottomPadding)

    padding: 0
    topPadding: separator ? 0 : 3
    bottomPadding: topPadding
    leftPadding: separator ? 0 : 22
    rightPadding: separator ? 0 : subMenu ? 24 : 10
    focusPolicy: separator || note ? Qt.NoFocus : Qt.StrongFocus
    Accessible.ignored: separator
    Accessible.checkable: checkMark
    Accessible.checked: checkMark

    arrow: KorvelIcon {
        visible: control.subMenu !== null
        x: control.width - width - 6
        y: (control.height - height) / 2
        symbol: "chevron.right"
        pointSize: 11
        color: control.lit ? "white" : control.enabled ? Korvel.colors.textSecondary : Korvel.colors.textTertiary
    }

    indicator: KorvelIcon {
        visible: control.checkMark && !control.separator
        x: 5
        y: (control.height - height) / 2
        symbol: "checkmark"
        pointSize: 11
        color: control.lit ? "white" : control.enabled ? Korvel.colors.text : Korvel.colors.textTertiary
    }

    // A note wraps rather than widen the menu.
    readonly property real noteWidth: 240

    contentItem: Item {
        visible: !control.separator
        implicitWidth: control.note ? Math.min(label.implicitWidth, control.noteWidth)
                                    : label.implicitWidth + (keys.text !== "" ? keys.implicitWidth + 28 : 0)
        implicitHeight: Math.max(label.implicitHeight, keys.implicitHeight)

        KorvelText {
            id: label
            anchors.left: parent.left
            anchors.right: keys.text !== "" ? keys.left : parent.right
            anchors.rightMargin: keys.text !== "" ? 28 : 0
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            textFormat: Text.PlainText
            textStyle: control.note ? "footnote" : "body"
            wrapMode: control.note ? Text.Wrap : Text.NoWrap
            elide: control.note ? Text.ElideNone : Text.ElideRight
            lineHeightMode: Text.ProportionalHeight
            lineHeight: 1
            color: control.lit ? "white"
                 : control.note ? Korvel.colors.textSecondary
                 : control.enabled ? Korvel.colors.text : Korvel.colors.textTertiary
        }
        KorvelText {
            id: keys
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: control.shortcutText
            textFormat: Text.PlainText
            textStyle: "body"
            lineHeightMode: Text.ProportionalHeight
            lineHeight: 1
            color: control.lit ? Qt.rgba(1, 1, 1, 0.8)
                 : control.enabled ? Korvel.colors.textSecondary : Korvel.colors.textTertiary
        }
    }

    background: Item {
        implicitWidth: 200
        implicitHeight: control.separator ? 9 : 24

        Rectangle {
            visible: control.lit
            anchors.fill: parent
            radius: 5
            antialiasing: true
            color: Korvel.tint
        }
        Rectangle {
            visible: control.separator
            anchors.verticalCenter: parent.verticalCenter
            x: 8
            width: parent.width - 16
            height: 1
            color: Korvel.colors.separator
        }
    }
}
