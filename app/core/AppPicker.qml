import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import KorvelUI
import Dustmere

// A pop-up choice among a few texts, drawn like the quiet buttons beside it:
// the chosen text and a chevron in a grey rounded field. Its list opens
// over it in the menus' colours.
ComboBox {
    id: control

    readonly property bool hovering: pointer.hovered

    font: KorvelType.font("body")
    implicitHeight: 26
    leftPadding: 9
    rightPadding: 24
    opacity: KorvelFlat.buttonOpacity(enabled)

    contentItem: KorvelText {
        text: control.displayText
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    indicator: KorvelIcon {
        x: control.width - width - 8
        y: (control.height - height) / 2
        symbol: "chevron.down"
        pointSize: 10
        color: Korvel.colors.textSecondary
    }
    background: Rectangle {
        radius: 7
        antialiasing: true
        color: KorvelFlat.quietFill(Korvel.dark, KorvelFlat.buttonHovered(control.hovering || control.down,
                                                                          control.enabled))
        border.width: KorvelFlat.strokeWidth(Korvel.increasedContrast)
        border.color: control.visualFocus ? Korvel.tint : KorvelFlat.hairline(Korvel.dark, Korvel.increasedContrast)
    }
    delegate: AppMenuItem {
        required property int index
        required property var modelData
        width: control.popup.availableWidth
        text: modelData
        checkMark: control.currentIndex === index
        highlighted: control.highlightedIndex === index
    }
    popup: T.Popup {
        // The list draws in the window's overlay, away from the items that
        // set the scheme: it takes the picker's.
        y: control.height + 2
        width: Math.max(control.width, contentItem.implicitWidth + leftPadding + rightPadding)
        implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
        padding: 5
        contentItem: ListView {
            Korvel.dark: control.Korvel.dark
            Korvel.increasedContrast: control.Korvel.increasedContrast
            Korvel.themeID: control.Korvel.themeID
            Korvel.tint: control.Korvel.tint
            clip: true
            implicitHeight: contentHeight
            implicitWidth: {
                let widest = 0
                for (let i = 0; i < count; ++i) {
                    const item = itemAtIndex(i)
                    if (item)
                        widest = Math.max(widest, item.implicitWidth)
                }
                return widest
            }
            model: control.delegateModel
            currentIndex: control.highlightedIndex
        }
        background: Rectangle {
            Korvel.dark: control.Korvel.dark
            Korvel.themeID: control.Korvel.themeID
            radius: 8
            antialiasing: true
            color: Korvel.colors.elevated
            border.width: 1
            border.color: Korvel.colors.separator
        }
    }
    HoverHandler { id: pointer }
}
