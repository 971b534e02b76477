import QtQuick
import KorvelUI

// The SoftGlass catalog, in a frame just tall enough to show every section.
Item {
    SoftGlassCatalog {
        anchors.fill: parent
    }
}
