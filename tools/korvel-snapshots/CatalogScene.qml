import QtQuick
import KorvelUI

// The SoftGlass catalog, filling a frame tall enough to show every section.
Item {
    SoftGlassCatalog {
        anchors.fill: parent
    }
}
