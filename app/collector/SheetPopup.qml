import QtQuick
import QtQuick.Controls
import KorvelUI

// A sheet: a modal panel in the middle of the window, over a dimmed window.
// Escape closes it, as does a click beside it.
Popup {
    id: root

    // Bound by an owner whose model decides when the sheet shows; closing it
    // (Escape, a click beside it) tells the owner through `closed`.
    property bool shown: false
    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    dim: true
    padding: 0
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        radius: 14
        color: Korvel.colors.elevated
        border.width: 1
        border.color: Korvel.colors.separator
    }
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, Korvel.dark ? 0.45 : 0.25) }
}
