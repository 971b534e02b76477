import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import KorvelUpdates

// What the update window shows at each step: the program's picture, the
// step's title and sentence, the release notes as plain text, the progress
// of a download, and the step's buttons.
Item {
    id: root

    required property UpdateUserDriver driver
    property url picture

    readonly property int step: driver.step

    implicitWidth: 460
    implicitHeight: layout.implicitHeight + 40

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.margins: 20
        spacing: 16

        Image {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 64
            Layout.preferredHeight: 64
            source: root.picture
            sourceSize: Qt.size(128, 128)
            smooth: true
            mipmap: true
            Accessible.ignored: true
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 8

            RowLayout {
                spacing: 6
                KorvelIcon {
                    visible: root.step === UpdateUserDriver.Refused || root.step === UpdateUserDriver.Failed
                    symbol: "exclamationmark.triangle.fill"
                    pointSize: 15
                    color: Korvel.colors.textSecondary
                }
                KorvelIcon {
                    visible: root.step === UpdateUserDriver.Revealed
                    symbol: "checkmark.seal.fill"
                    pointSize: 15
                    color: Korvel.tint
                }
                KorvelText {
                    objectName: "title"
                    Layout.fillWidth: true
                    text: root.driver.title
                    textFormat: Text.PlainText
                    textStyle: "headline"
                    wrapMode: Text.Wrap
                }
            }
            KorvelText {
                objectName: "message"
                Layout.fillWidth: true
                visible: text !== ""
                text: root.driver.message
                textFormat: Text.PlainText
                textStyle: "callout"
                color: Korvel.colors.textSecondary
                wrapMode: Text.Wrap
            }

            Rectangle {
                objectName: "notesFrame"
                visible: root.driver.notes !== ""
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(notesText.implicitHeight + 20, 180)
                Layout.topMargin: 4
                radius: 6
                color: Korvel.colors.surface
                border.width: 1
                border.color: Korvel.colors.separator
                clip: true

                Flickable {
                    anchors.fill: parent
                    anchors.margins: 10
                    contentHeight: notesText.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {}

                    KorvelText {
                        id: notesText
                        objectName: "notes"
                        width: parent.width
                        text: root.driver.notes
                        // Release notes are the server's text: never markup, never a remote load.
                        textFormat: Text.PlainText
                        textStyle: "callout"
                        wrapMode: Text.Wrap
                    }
                }
            }

            ColumnLayout {
                visible: root.step === UpdateUserDriver.Checking || root.step === UpdateUserDriver.Downloading
                Layout.fillWidth: true
                Layout.topMargin: 4
                spacing: 4

                // A thin track, filled as the download arrives; while the
                // amount is unknown a short bar runs along it.
                Rectangle {
                    id: track
                    objectName: "progress"
                    readonly property bool indeterminate: root.driver.progress < 0
                    Layout.fillWidth: true
                    implicitHeight: 6
                    radius: 3
                    color: Korvel.colors.separator
                    clip: true

                    Rectangle {
                        visible: !track.indeterminate
                        width: track.width * Math.max(0, root.driver.progress)
                        height: track.height
                        radius: track.radius
                        color: Korvel.tint
                    }
                    Rectangle {
                        id: runner
                        visible: track.indeterminate
                        width: track.width * 0.3
                        height: track.height
                        radius: track.radius
                        color: Korvel.tint
                        x: Korvel.reduceMotion ? (track.width - width) / 2 : -width
                        NumberAnimation on x {
                            running: track.indeterminate && !Korvel.reduceMotion && track.visible
                            from: -runner.width
                            to: track.width
                            duration: 1200
                            loops: Animation.Infinite
                        }
                    }
                }
                KorvelText {
                    objectName: "progressText"
                    visible: text !== ""
                    text: root.driver.progressText
                    textFormat: Text.PlainText
                    textStyle: "footnote"
                    tabularDigits: true
                    color: Korvel.colors.textSecondary
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 8

                Item { Layout.fillWidth: true }
                SoftCapsuleButton {
                    objectName: "stop"
                    visible: root.step === UpdateUserDriver.Checking || root.step === UpdateUserDriver.Downloading
                    prominence: "secondary"
                    text: root.step === UpdateUserDriver.Checking ? qsTr("Cancel") : qsTr("Stop")
                    onClicked: root.driver.stop()
                }
                SoftCapsuleButton {
                    objectName: "later"
                    visible: root.step === UpdateUserDriver.Available
                    prominence: "secondary"
                    text: qsTr("Later")
                    onClicked: root.driver.dismiss()
                }
                SoftCapsuleButton {
                    objectName: "download"
                    visible: root.step === UpdateUserDriver.Available
                    prominence: "accent"
                    text: qsTr("Download")
                    onClicked: root.driver.download()
                }
                SoftCapsuleButton {
                    objectName: "showInFiles"
                    visible: root.step === UpdateUserDriver.Revealed
                    prominence: "secondary"
                    text: qsTr("Show in Files")
                    onClicked: root.driver.showInFiles()
                }
                SoftCapsuleButton {
                    objectName: "done"
                    visible: root.step === UpdateUserDriver.UpToDate || root.step === UpdateUserDriver.Revealed
                             || root.step === UpdateUserDriver.Refused || root.step === UpdateUserDriver.Failed
                    prominence: "accent"
                    text: root.step === UpdateUserDriver.Revealed ? qsTr("Done") : qsTr("OK")
                    onClicked: root.driver.dismiss()
                }
            }
        }
    }
}
