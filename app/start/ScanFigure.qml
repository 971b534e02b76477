import QtQuick
import KorvelUI

// One running figure of the scanning bar: the value over its label, read
// together by assistive technology.
Column {
    id: root

    property string value
    property string label

    width: Math.max(56, valueText.implicitWidth, labelText.implicitWidth)
    Accessible.role: Accessible.StaticText
    Accessible.name: value + " " + label

    KorvelText {
        id: valueText
        objectName: "value"
        anchors.horizontalCenter: parent.horizontalCenter
        textStyle: "title3"
        tabularDigits: true
        text: root.value
        Accessible.ignored: true
    }
    KorvelText {
        id: labelText
        anchors.horizontalCenter: parent.horizontalCenter
        textStyle: "caption"
        text: root.label
        color: Korvel.colors.textSecondary
        Accessible.ignored: true
    }
}
