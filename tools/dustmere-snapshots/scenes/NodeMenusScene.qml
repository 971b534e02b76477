// The context menus of map items, open side by side: a folder (its second
// entry under the pointer), a protected
// folder (with the reason both moves are off), an item already in the
// Collector, and the hidden-space item.
import QtQuick
import KorvelUI
import Dustmere
import DustmereSnapshots

Rectangle {
    id: scene
    implicitWidth: 1160
    implicitHeight: 330
    color: Korvel.colors.background

    MenuFixture {
        id: fixture
        Component.onCompleted: collect("Projects/website")
    }

    Repeater {
        id: menus
        model: [
            { "path": "Projects/dustmere", "caption": "A folder" },
            { "path": "Documents", "caption": "A protected folder" },
            { "path": "Projects/website", "caption": "Already collected" },
            { "path": "*hidden", "caption": "Hidden space" }
        ]
        Item {
            required property var modelData
            required property int index
            x: 20 + index * 290
            y: 16
            width: 250
            height: scene.height - 32

            KorvelText {
                text: modelData.caption
                textStyle: "sectionLabel"
                color: Korvel.colors.textSecondary
            }
            NodeMenu {
                id: menu
                y: 28
            }
            // Opened once the scene stands in its window.
            Timer {
                running: true
                interval: 0
                onTriggered: {
                    menu.node = fixture.node(modelData.path)
                    menu.open()
                    if (index === 0)
                        menu.itemAt(1).highlighted = true // as under the pointer
                }
            }
        }
    }
}
