import QtQuick
import QtQuick.Window
import KorvelUI
import Dustmere

// "About Dustmere": the design module's About view with the program's name,
// descriptor and picture and the build's version, links and notice. Sized to
// its content; one window, hidden when closed.
Window {
    id: window
    objectName: "dustmere-about"
    title: qsTr("About Dustmere")
    width: about.implicitWidth
    height: about.implicitHeight
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    flags: Qt.Dialog

    KorvelThemed {
        anchors.fill: parent
        Korvel.accent: KorvelAccents.green

        Rectangle { anchors.fill: parent; color: Korvel.colors.background }
        KorvelAboutView {
            id: about
            objectName: "aboutView"
            anchors.fill: parent
            appName: qsTr("Dustmere")
            descriptor: qsTr("Disk Cleaner")
            picture: "qrc:/Dustmere/dustmere.svg"
            shortVersion: BuildInfo.string("DUSTMERE_VERSION")
            build: BuildInfo.string("DUSTMERE_BUILD")
            copyright: BuildInfo.string("DUSTMERE_COPYRIGHT")
        }
    }
}
