import QtQuick
import KorvelUI

// Places a shadow-only drawing around the shape of its parent.
SoftShadowOnly {
    x: -margin
    y: -margin
    width: parent.width + 2 * margin
    height: parent.height + 2 * margin
    Accessible.ignored: true
}
