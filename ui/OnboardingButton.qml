import QtQuick
import KorvelUI

// A button of the first-run window, drawn by the theme's `styleButton` or,
// without one, as the design module's button: prominent when primary.
Loader {
    id: root

    property string text
    property bool primary
    signal clicked()

    Accessible.role: Accessible.Button
    Accessible.name: text
    sourceComponent: KorvelOnboardingTheme.styleButton ? KorvelOnboardingTheme.styleButton : standard
    onLoaded: item.clicked.connect(root.clicked)

    Binding { target: root.item; property: "text"; value: root.text; when: root.item !== null }
    Binding { target: root.item; property: "primary"; value: root.primary; when: root.item !== null }

    Component {
        id: standard
        KorvelButton {
            property bool primary
            kind: primary ? "prominent" : "quiet"
            // The footer's large controls.
            leftPadding: 18
            rightPadding: 18
            topPadding: 8
            bottomPadding: 8
            focusPolicy: Qt.TabFocus
        }
    }
}
