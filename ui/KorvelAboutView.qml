import QtQuick
import QtQuick.Controls
import KorvelUI

// The content of an About window: the program's picture, name and
// descriptor, its version, links to the maker's pages (without a website
// root the row is left out) and the rights notice, with a divider above them
// while either shows. 340 wide whatever the texts; long texts wrap.
Item {
    id: root

    property string appName
    property string descriptor
    property url picture
    // From the build: empty when the build does not say. The website root
    // is the product identity's unless given.
    property string shortVersion
    property string build
    property string copyright
    property string websiteRoot: KorvelProductIdentity.websiteRoot
    property string webIdentifier: KorvelProductIdentity.webIdentifier

    readonly property string versionLine: KorvelAbout.versionLine(shortVersion, build)
    readonly property var links: KorvelAbout.links(websiteRoot, webIdentifier, appName)

    implicitWidth: 340
    implicitHeight: column.implicitHeight + 2 * 28

    Column {
        id: column
        x: 28
        y: 28
        width: parent.width - 56
        spacing: 10

        Image {
            objectName: "picture"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 96
            height: 96
            source: root.picture
            sourceSize: Qt.size(192, 192)
            smooth: true
            mipmap: true
            Accessible.ignored: true
        }
        KorvelText {
            objectName: "appName"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.appName
            textFormat: Text.PlainText
            textStyle: "title"
            wrapMode: Text.Wrap
        }
        KorvelText {
            objectName: "descriptor"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.descriptor
            textFormat: Text.PlainText
            color: Korvel.colors.textSecondary
            wrapMode: Text.Wrap
        }
        TextEdit {
            objectName: "versionLine"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.versionLine
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font.family: KorvelType.font("mono").family
            font.pixelSize: 10
            color: Korvel.colors.textSecondary
            selectionColor: Korvel.tint
        }
        Item {
            objectName: "divider"
            visible: linksRow.visible || notice.visible
            width: parent.width
            height: 9
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: 1
                color: Korvel.colors.separator
            }
        }
        Row {
            id: linksRow
            objectName: "links"
            visible: root.links.length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12

            Repeater {
                model: root.links
                delegate: KorvelText {
                    required property var modelData
                    objectName: "link-" + modelData.title
                    text: modelData.title
                    textFormat: Text.PlainText
                    textStyle: "footnote"
                    color: linkHover.hovered ? Korvel.colors.text : Korvel.colors.textSecondary
                    underline: linkHover.hovered
                    Accessible.role: Accessible.Link
                    Accessible.name: text
                    HoverHandler { id: linkHover; cursorShape: Qt.PointingHandCursor }
                    TapHandler { onTapped: KorvelAbout.open(modelData.url) }
                }
            }
        }
        KorvelText {
            id: notice
            objectName: "copyright"
            visible: root.copyright !== ""
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.copyright
            textFormat: Text.PlainText
            textStyle: "caption"
            color: Korvel.colors.textTertiary
            wrapMode: Text.Wrap
        }
    }
}
