import QtQuick
import QtQuick.Controls
import KorvelUI
import Dustmere

// Every failure message of an outcome, as text that can be selected and copied.
ScrollView {
    id: root

    property var failures: []

    implicitWidth: 380
    implicitHeight: Math.min(column.implicitHeight, 260)
    contentWidth: availableWidth
    clip: true

    Column {
        id: column
        width: root.availableWidth
        padding: 12
        spacing: 6

        Repeater {
            model: root.failures
            TextEdit {
                required property string modelData
                width: column.width - column.padding * 2
                text: modelData
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font: KorvelType.font("footnote")
                color: Korvel.colors.text
            }
        }
    }
}
