// The Go and Map menus of the menu bar, open side by side while the results
// of a scan show the Projects folder: Back is on, Forward is not, the item
// list is ticked and What Grew Heat waits for an earlier scan.
import QtQuick
import KorvelUI
import Dustmere
import DustmereSnapshots

Rectangle {
    id: scene
    implicitWidth: 720
    implicitHeight: 440
    color: Korvel.colors.background

    MenuFixture {
        id: fixture
        Component.onCompleted: {
            show("Projects")
            setShowsList(true)
        }
    }

    GoMenu {
        id: go
        x: 24
        y: 24
    }
    MapMenu {
        id: map
        x: 300
        y: 24
    }

    // Opened once the scene stands in its window.
    Timer {
        running: true
        interval: 0
        onTriggered: {
            go.open()
            map.open()
        }
    }
}
