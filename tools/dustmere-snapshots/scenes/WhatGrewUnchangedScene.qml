// What Grew in its "unchanged" state, as the main window's detail shows it.
import QtQuick
import KorvelUI
import Dustmere
import DustmereSnapshots

Rectangle {
    implicitWidth: 880
    implicitHeight: 620
    color: Korvel.colors.background
    Korvel.accent: KorvelAccents.green
    Korvel.tint: KorvelAccents.green.dark

    WhatGrewFixture {
        id: fixture
        state: "unchanged"
    }
    ChangesView {
        anchors.fill: parent
        model: fixture.model
    }
}
