import QtQuick
import QtQuick.Controls

// A tooltip whose text is shown as it is: names and paths from the disk are
// never read as markup.
ToolTip {
    id: tip

    delay: 800
    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        wrapMode: Text.Wrap
        color: tip.palette.toolTipText
    }
}
