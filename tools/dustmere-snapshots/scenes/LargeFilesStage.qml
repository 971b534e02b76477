// Large & Old Files in a state of its fixture, as the main window's detail
// column shows it.
import QtQuick
import KorvelUI
import Dustmere
import DustmereSnapshots

Rectangle {
    id: stage
    property alias fixtureState: fixture.state
    readonly property alias view: view

    implicitWidth: 1020
    implicitHeight: 640
    color: Korvel.colors.background
    Korvel.accent: KorvelAccents.green
    Korvel.tint: KorvelAccents.green.dark

    LargeFilesFixture {
        id: fixture
    }
    LargeFilesView {
        id: view
        anchors.fill: parent
        model: fixture.model
        large: fixture.large
    }
}
