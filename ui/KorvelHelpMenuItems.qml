import QtQuick
import QtQuick.Controls
import KorvelUI

// The help links as a submenu of a declarative menu: one item per link of the
// product's help list, a separator before each link that starts a section.
// An item opens its link in the user's browser. Empty while the build names
// no website root.
Menu {
    id: root

    readonly property var links: KorvelAbout.helpLinks(KorvelProductIdentity.websiteRoot,
                                                       KorvelProductIdentity.webIdentifier,
                                                       KorvelProductIdentity.displayName)

    title: qsTr("Help")

    Component {
        id: separator
        MenuSeparator {}
    }
    Component {
        id: linkItem
        MenuItem {
            property url url
            onTriggered: KorvelAbout.open(url)
        }
    }

    // The list is fixed for the run: the identity is set before any window.
    Component.onCompleted: {
        for (const link of links) {
            if (link.startsSection)
                addItem(separator.createObject(root))
            // "&" would otherwise mark a mnemonic.
            addItem(linkItem.createObject(root, { text: link.title.replace(/&/g, "&&"), url: link.url }))
        }
    }
}
