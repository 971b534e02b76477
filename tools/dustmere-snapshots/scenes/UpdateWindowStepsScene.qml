import QtQuick
import KorvelUI
import KorvelUpdates
import DustmereSnapshots

// The update window at each step, two to a row: checking, up to date, an
// update available with its notes, downloading, downloaded and shown in
// Files, refused.
Rectangle {
    Korvel.accent: KorvelAccents.green
    Korvel.tint: KorvelAccents.green.dark
    implicitWidth: grid.implicitWidth + 48
    // Room for the tallest steps: their texts wrap only once laid out.
    implicitHeight: 680
    color: Korvel.colors.sidebar

    UpdatesFixture { id: fixture }

    Grid {
        id: grid
        x: 24
        y: 24
        columns: 2
        spacing: 24

        Repeater {
            model: ["checking", "upToDate", "available", "downloading", "revealed", "refused"]
            delegate: Rectangle {
                required property string modelData
                width: content.implicitWidth
                height: content.implicitHeight
                radius: 10
                color: Korvel.colors.background
                border.width: 1
                border.color: Korvel.colors.separator

                UpdateWindowContent {
                    id: content
                    anchors.fill: parent
                    driver: fixture.window(parent.modelData)
                    picture: "qrc:/Dustmere/dustmere.svg"
                }
            }
        }
    }
}
