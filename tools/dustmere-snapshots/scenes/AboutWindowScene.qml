import QtQuick
import KorvelUI
import Dustmere

// The About window's content with a build that sets every entry: the
// number beside the version, the maker's links and the notice.
Rectangle {
    Korvel.accent: KorvelAccents.green
    implicitWidth: about.implicitWidth
    implicitHeight: about.implicitHeight
    color: Korvel.colors.background

    KorvelAboutView {
        id: about
        anchors.fill: parent
        appName: "Dustmere"
        descriptor: "Disk Cleaner"
        picture: "qrc:/Dustmere/dustmere.svg"
        shortVersion: "1.2"
        build: "120"
        copyright: "© 2026 Korvel. All rights reserved."
        websiteRoot: "https://korvel.app/"
        webIdentifier: "dustmere"
    }
}
