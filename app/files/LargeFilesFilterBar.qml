import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KorvelUI
import Dustmere

// The filter bar of Large & Old Files: three pickers (size, date, age), the
// kinds menu, the bundle switch and the Filters menu, then the note on the
// exclusions and the progress of a search. One row while everything fits
// the width, else the menus go to a second row.
Item {
    id: root

    property LargeFilesScreen screen
    // The name dialog that "Save Current Filter…" opens.
    property Popup nameDialog

    readonly property real rowSpacing: 16
    // The note and the progress; the progress keeps its room while no
    // search runs, so that the bar keeps its arrangement as searches come and go.
    readonly property real statusWidth: (note.visible ? note.naturalWidth + status.spacing : 0) + busy.implicitWidth
    readonly property bool oneRow: width >= pickers.implicitWidth + rowSpacing + menus.implicitWidth + rowSpacing + 8
                                            + statusWidth
    // In two rows the status stays beside the pickers while it fits there.
    readonly property real roomBesidePickers: width - pickers.implicitWidth - rowSpacing
    readonly property bool statusBesidePickers: oneRow || roomBesidePickers >= statusWidth

    implicitHeight: oneRow ? Math.max(pickers.implicitHeight, menus.implicitHeight)
                           : pickers.implicitHeight + 8 + menus.implicitHeight

    component Picker: RowLayout {
        id: picker
        property alias label: caption.text
        property alias model: box.model
        property alias currentIndex: box.currentIndex
        property real totalWidth
        signal activated(int index)

        spacing: 6
        Layout.preferredWidth: totalWidth
        Layout.minimumWidth: totalWidth
        KorvelText {
            id: caption
            textFormat: Text.PlainText
            color: picker.enabled ? Korvel.colors.text : Korvel.colors.textTertiary
        }
        AppPicker {
            id: box
            objectName: picker.objectName + "Box"
            Layout.fillWidth: true
            Accessible.name: caption.text
            onActivated: index => picker.activated(index)
        }
    }

    RowLayout {
        id: pickers
        objectName: "pickers"
        y: root.oneRow ? (root.height - height) / 2 : 0
        spacing: root.rowSpacing

        Picker {
            objectName: "sizePicker"
            totalWidth: 170
            label: qsTr("At least")
            model: root.screen.sizeTitles
            currentIndex: root.screen.sizeIndex
            onActivated: index => root.screen.chooseSize(index)
        }
        Picker {
            objectName: "basisPicker"
            totalWidth: 140
            enabled: root.screen.basisEnabled
            label: qsTr("Not")
            model: root.screen.basisTitles
            currentIndex: root.screen.basisIndex
            onActivated: index => root.screen.chooseBasis(index)
        }
        Picker {
            objectName: "agePicker"
            totalWidth: 150
            label: qsTr("for")
            model: root.screen.ageTitles
            currentIndex: root.screen.ageIndex
            onActivated: index => root.screen.chooseAge(index)
        }
    }

    RowLayout {
        id: menus
        objectName: "menus"
        x: root.oneRow ? pickers.implicitWidth + root.rowSpacing : 0
        y: root.oneRow ? (root.height - height) / 2 : pickers.implicitHeight + 8
        spacing: root.rowSpacing

        SymbolButton {
            id: kindsButton
            objectName: "kindsButton"
            text: root.screen.kindsLabel
            opensMenu: true
            maximumLabelWidth: 170 - leftPadding - rightPadding - 20
            onClicked: kindsMenu.popup(kindsButton, 0, kindsButton.height + 4)

            AppMenu {
                id: kindsMenu
                objectName: "kindsMenu"
                AppMenuItem {
                    objectName: "allKinds"
                    text: qsTr("All Kinds")
                    onTriggered: root.screen.showAllKinds()
                }
                AppMenuSeparator {}
                Instantiator {
                    model: root.screen.kindTitles
                    delegate: AppMenuItem {
                        required property int index
                        required property string modelData
                        objectName: "kind-" + index
                        text: modelData
                        checkMark: root.screen.kindsChosen[index] === true
                        onTriggered: root.screen.setKindChosen(index, !checkMark)
                    }
                    onObjectAdded: (index, object) => kindsMenu.insertItem(index + 2, object)
                    onObjectRemoved: (index, object) => kindsMenu.removeItem(object)
                }
            }
        }
        AppSwitch {
            objectName: "bundlesSwitch"
            text: qsTr("Bundles as one")
            toolTip: qsTr("Treat apps and other bundles as a single item")
            checked: root.screen.packagesAsItems
            onToggled: root.screen.setPackagesAsItems(checked)
        }
        SymbolButton {
            id: filtersButton
            objectName: "filtersButton"
            symbol: "line.3.horizontal.decrease.circle"
            text: qsTr("Filters")
            opensMenu: true
            onClicked: filtersMenu.popup(filtersButton, 0, filtersButton.height + 4)

            AppMenu {
                id: filtersMenu
                objectName: "filtersMenu"
                // Saved filters may have long names: the menu keeps a
                // reasonable width and cuts them.
                delegate: AppMenuItem {
                    // The submenu of saved filters shows only when there are some.
                    readonly property bool emptySubmenu: subMenu !== null && subMenu.count === 0
                    visible: !emptySubmenu
                    height: emptySubmenu ? 0 : implicitHeight
                    maximumWidth: 360
                }
                Instantiator {
                    model: root.screen.filterMenu
                    delegate: AppMenuItem {
                        required property int index
                        required property string title
                        required property bool isEnabled
                        required property bool isSeparator
                        required property bool isHeading
                        text: title
                        enabled: isEnabled
                        separator: isSeparator
                        note: isHeading
                        maximumWidth: 360
                        onTriggered: root.screen.triggerFilterEntry(index)
                    }
                    onObjectAdded: (index, object) => filtersMenu.insertItem(index, object)
                    onObjectRemoved: (index, object) => filtersMenu.removeItem(object)
                }
                AppMenu {
                    id: deleteMenu
                    objectName: "deleteMenu"
                    title: qsTr("Delete Saved Filter")
                    Instantiator {
                        model: root.screen.deleteMenu
                        delegate: AppMenuItem {
                            required property int index
                            required property string title
                            text: title
                            maximumWidth: 360
                            onTriggered: root.screen.deleteSavedFilter(index)
                        }
                        onObjectAdded: (index, object) => deleteMenu.insertItem(index, object)
                        onObjectRemoved: (index, object) => deleteMenu.removeItem(object)
                    }
                }
                AppMenuSeparator {}
                AppMenuItem {
                    objectName: "saveFilter"
                    text: qsTr("Save Current Filter…")
                    onTriggered: if (root.nameDialog) root.nameDialog.shown = true
                }
            }
        }
    }

    Row {
        id: status
        objectName: "status"
        x: root.width - width
        y: root.oneRow ? (root.height - height) / 2
         : root.statusBesidePickers ? (pickers.implicitHeight - height) / 2
         : menus.y + (menus.implicitHeight - height) / 2
        spacing: 8

        ExclusionsNote {
            id: note
            anchors.verticalCenter: parent.verticalCenter
            maximumWidth: (root.oneRow ? root.roomBesidePickers - menus.implicitWidth - root.rowSpacing - 8
                         : root.statusBesidePickers ? root.roomBesidePickers
                         : root.width - menus.implicitWidth - root.rowSpacing)
                          - busy.implicitWidth - status.spacing
        }
        Item {
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: busy.implicitWidth
            implicitHeight: busy.implicitHeight
            KorvelSpinner {
                id: busy
                objectName: "searchProgress"
                visible: root.screen.loading
                running: visible
                implicitWidth: 18
                implicitHeight: 18
            }
        }
    }
}
