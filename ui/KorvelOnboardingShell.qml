import QtQuick
import QtQuick.Window
import KorvelUI

// The paged frame of a first-run window: the page area, which slides and
// fades from one page to the next, a hairline, and a footer with the page
// dots and the Back, Continue and finish buttons. The arrows and Escape turn
// pages through hidden shortcuts unless the focused item keeps them; Return
// presses the footer's default button. The shell reports moves through
// `pageRequested`; its owner writes `page`, which shows clamped.
Item {
    id: shell

    property int page: 0
    property int pageCount: 1
    property string finishTitle
    property bool continueIsPrimary: true
    // Without it Escape finishes.
    property bool hasDismiss: false
    // Builds one page; the page gets `pageIndex`.
    property Component pageDelegate

    signal pageRequested(int page)
    signal finished()
    signal dismissed()

    readonly property int effectivePageCount: Math.max(1, pageCount)
    readonly property int shownPage: KorvelOnboarding.clampedPage(page, effectivePageCount)
    readonly property bool isFirstPage: shownPage === 0
    readonly property bool isLastPage: shownPage === effectivePageCount - 1
    // The way the last move went: the arriving page slides in from that side.
    property bool forward: true
    readonly property softAnimation motion: KorvelOnboarding.pageAnimation(Korvel.reduceMotion)

    // The one entry of every button and key.
    function perform(action) {
        switch (action) {
        case "back":
            if (!isFirstPage) {
                forward = false
                pageRequested(shownPage - 1)
            }
            break
        case "next":
            if (!isLastPage) {
                forward = true
                pageRequested(shownPage + 1)
            }
            break
        case "finish":
            finished()
            break
        case "dismiss":
            if (hasDismiss) dismissed()
            else finished()
            break
        }
    }

    Rectangle {
        anchors.fill: parent
        color: shell.KorvelOnboardingTheme.background
    }

    Item {
        id: pageArea
        objectName: "pageArea"
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: separator.top }
        clip: true

        Repeater {
            model: shell.effectivePageCount
            delegate: Item {
                id: slot
                required property int index
                readonly property bool current: index === shell.shownPage
                // Loaded while it shows or fades out.
                property bool shown: false

                objectName: "pageSlot" + index
                x: 40
                y: 28
                width: pageArea.width - 80
                height: pageArea.height - 28
                visible: shown
                transform: Translate { id: shift }

                Component.onCompleted: {
                    shown = current
                    opacity = current ? 1 : 0
                }
                onCurrentChanged: {
                    if (current) {
                        shown = true
                        leave.stop()
                        enterSlide.from = KorvelOnboarding.insertionOffset(shell.forward, Korvel.reduceMotion)
                        enter.restart()
                    } else {
                        enter.stop()
                        leave.restart()
                    }
                }

                ParallelAnimation {
                    id: enter
                    NumberAnimation {
                        target: slot; property: "opacity"; from: 0; to: 1
                        duration: shell.motion.duration; easing: shell.motion.easing
                    }
                    NumberAnimation {
                        id: enterSlide
                        target: shift; property: "x"; to: 0
                        duration: shell.motion.duration; easing: shell.motion.easing
                    }
                }
                NumberAnimation {
                    id: leave
                    target: slot; property: "opacity"; to: 0
                    duration: shell.motion.duration; easing: shell.motion.easing
                    onFinished: if (!slot.current) slot.shown = false
                }

                Loader {
                    id: pageLoader
                    anchors.fill: parent
                    active: slot.shown
                    sourceComponent: shell.pageDelegate
                }
                Binding {
                    target: pageLoader.item
                    property: "pageIndex"
                    value: slot.index
                    when: pageLoader.item !== null
                }
            }
        }
    }

    OnboardingSeparator {
        id: separator
        anchors { left: parent.left; right: parent.right; bottom: footer.top }
        height: implicitHeight
    }

    Item {
        id: footer
        objectName: "footer"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: buttons.height + 2 * 14

        Row {
            id: dots
            objectName: "pageDots"
            anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter }
            spacing: 7
            Accessible.role: Accessible.StaticText
            Accessible.name: KorvelOnboarding.pageLabel(shell.shownPage, shell.effectivePageCount)

            Repeater {
                model: shell.effectivePageCount
                delegate: Rectangle {
                    required property int index
                    width: 7
                    height: 7
                    radius: 3.5
                    antialiasing: true
                    color: index === shell.shownPage ? shell.KorvelOnboardingTheme.currentDot
                                                     : shell.KorvelOnboardingTheme.otherDot
                    Accessible.ignored: true
                }
            }
        }

        Row {
            id: buttons
            anchors { right: parent.right; rightMargin: 20; verticalCenter: parent.verticalCenter }
            spacing: 10

            OnboardingButton {
                objectName: "backButton"
                visible: !shell.isFirstPage
                text: qsTr("Back")
                primary: false
                onClicked: shell.perform("back")
            }
            OnboardingButton {
                objectName: "continueButton"
                visible: !shell.isLastPage
                text: qsTr("Continue")
                primary: shell.continueIsPrimary
                onClicked: shell.perform("next")
            }
            OnboardingButton {
                objectName: "finishButton"
                visible: shell.isLastPage
                text: shell.finishTitle
                primary: true
                onClicked: shell.finished()
            }
        }
    }

    // The default button's key: the footer's Continue, or the finish button.
    Shortcut {
        objectName: "returnShortcut"
        sequences: ["Return", "Enter"]
        onActivated: shell.perform(shell.isLastPage ? "finish" : "next")
    }
    // The hidden buttons of the arrows and Escape, off while their key does
    // nothing here or belongs to the focused item.
    Shortcut {
        objectName: "leftShortcut"
        readonly property string action: KorvelOnboarding.shortcutAction("leftArrow", shell.shownPage,
                                                                          shell.effectivePageCount, shell.Window.activeFocusItem)
        sequence: "Left"
        enabled: action !== "none"
        onActivated: shell.perform(action)
    }
    Shortcut {
        objectName: "rightShortcut"
        readonly property string action: KorvelOnboarding.shortcutAction("rightArrow", shell.shownPage,
                                                                          shell.effectivePageCount, shell.Window.activeFocusItem)
        sequence: "Right"
        enabled: action !== "none"
        onActivated: shell.perform(action)
    }
    Shortcut {
        objectName: "escapeShortcut"
        readonly property string action: KorvelOnboarding.shortcutAction("escape", shell.shownPage,
                                                                          shell.effectivePageCount, shell.Window.activeFocusItem)
        sequence: "Escape"
        enabled: action !== "none"
        onActivated: shell.perform(action)
    }
}
