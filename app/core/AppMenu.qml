import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import KorvelUI

// A menu of the application, drawn in the brand's colours: the menu bar's
// menus and the context menus. Its entries are AppMenuItem and
// AppMenuSeparator.
T.Menu {
    id: control

    // A menu draws in the window's overlay, away from the items that set the
    // scheme, so it takes the scheme of the item it belongs to.
    readonly property Item origin: parent
    readonly property bool isDark: origin ? origin.Korvel.dark : Korvel.dark
    readonly property bool increasedContrast: origin ? origin.Korvel.increasedContrast : Korvel.increasedContrast
    readonly property string themeID: origin ? origin.Korvel.themeID : Korvel.themeID
    readonly property color tint: origin ? origin.Korvel.tint : Korvel.tint

    // As wide as its widest entry, so that no title or key is cut.
    readonly property real widestItem: {
        let widest = 0
        for (let i = 0; i < count; ++i) {
            const item = itemAt(i)
            if (item)
                widest = Math.max(widest, item.implicitWidth)
        }
        return widest
    }

    contentWidth: widestItem
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    margins: 4
    padding: 5
    overlap: 1

    delegate: AppMenuItem {}

    contentItem: ListView {
        Korvel.dark: control.isDark
        Korvel.increasedContrast: control.increasedContrast
        Korvel.themeID: control.themeID
        Korvel.tint: control.tint

        implicitHeight: contentHeight
        model: control.contentModel
        interactive: Window.window ? contentHeight + control.topPadding + control.bottomPadding > Window.window.height
                                   : false
        clip: true
        currentIndex: control.currentIndex
        ScrollIndicator.vertical: ScrollIndicator {}
    }

    background: Item {
        Korvel.dark: control.isDark
        Korvel.increasedContrast: control.increasedContrast
        Korvel.themeID: control.themeID

        implicitWidth: 220
        implicitHeight: 24

        SoftSurfaceShadow {
            cornerRadius: 8
            shadow: SoftGlass.shadow("floating", control.isDark)
        }
        Rectangle {
            anchors.fill: parent
            radius: 8
            antialiasing: true
            color: Korvel.colors.elevated
        }
        SoftHairlineOverlay {
            anchors.fill: parent
            radius: 8
            hairline: SoftGlass.hairline("solid", control.isDark, control.increasedContrast)
        }
    }
}
