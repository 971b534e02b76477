import QtQuick
import KorvelUI

// Fades its content in while it rises 10 points, once; list position `index`
// starts 40 ms after the one before (12 and beyond together). Under Reduce
// Motion the content is in place from the start.
ContentAppear {
    id: root

    property int index: 0

    delay: KorvelFlat.appearDelay(index)
    motion: KorvelFlat.motion("gentle")
    instant: Korvel.reduceMotion
    transform: Translate { y: 10 * (1 - root.progress) }
}
