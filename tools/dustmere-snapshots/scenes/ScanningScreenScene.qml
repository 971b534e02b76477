// The scanning screen before its first partial tree: the spinner under the
// bar with the running figures, two folders unreadable.
import QtQuick
import KorvelUI
import Dustmere
import DustmereSnapshots

Rectangle {
    implicitWidth: 960
    implicitHeight: 560
    color: Korvel.colors.background

    StartScreenFixture {
        id: fixture
        state: "scanning"
    }
    ScanningView {
        anchors.fill: parent
        model: fixture.model
    }
}
