// The scanning bar in a narrow window: the name gives way first, then only
// "found" and "files" are left.
import QtQuick
import KorvelUI
import Dustmere
import DustmereSnapshots

Rectangle {
    implicitWidth: 520
    implicitHeight: 200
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
