import QtQuick
import QtQuick.Templates as T
import KorvelUI

// The input dock's plain text field: no border or background of its own,
// the placeholder in the tertiary colour; Return emits `submitted`, whatever
// the text.
T.TextField {
    id: root

    signal submitted()

    font: KorvelType.systemFont(13.5, 400)
    color: Korvel.colors.text
    selectionColor: Korvel.tint
    selectedTextColor: "white"
    verticalAlignment: TextInput.AlignVCenter
    implicitWidth: 200
    implicitHeight: Math.max(contentHeight, placeholder.implicitHeight) + topPadding + bottomPadding
    Accessible.name: placeholderText
    onAccepted: submitted()

    Text {
        id: placeholder
        x: root.leftPadding
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - root.leftPadding - root.rightPadding
        visible: root.length === 0 && root.preeditText === ""
        text: root.placeholderText
        font: root.font
        color: Korvel.colors.textTertiary
        elide: Text.ElideRight
    }
}
