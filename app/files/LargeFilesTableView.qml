import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
import KorvelUI
import Dustmere

// The table of Large & Old Files: a header that sorts, one row per file
// shown, multiple selection with the pointer and the keys, Quick Look on
// Space and on a double-click, the row menu, and a notice when the filters
// leave no row. Rows, selection and order are the screen's.
Item {
    id: root

    property LargeFilesScreen screen
    readonly property LargeFilesTable rows: screen.table
    readonly property real rowHeight: 26
    // The row menu takes the keys while it is open; the rows it acts on keep
    // their emphasis.
    readonly property bool focused: table.activeFocus || rowMenu.opened

    // The selection's colour: the tint while the table has the keys, a
    // quiet grey otherwise.
    readonly property color selectionColor: focused ? Korvel.tint
        : Qt.rgba(Korvel.colors.textSecondary.r, Korvel.colors.textSecondary.g, Korvel.colors.textSecondary.b,
                  Korvel.dark ? 0.22 : 0.15)
    readonly property color stripeColor: Qt.rgba(Korvel.colors.text.r, Korvel.colors.text.g, Korvel.colors.text.b,
                                                 Korvel.dark ? 0.035 : 0.025)

    function takeKeys() { table.forceActiveFocus(Qt.MouseFocusReason) }

    // One cell: the row's stripe or selection, and the pointer on it.
    component Cell: Rectangle {
        id: cell
        required property int row
        required property int column
        required property bool selected
        readonly property color textColor: selected && root.focused ? "white" : Korvel.colors.text
        readonly property color secondaryColor: selected && root.focused ? Qt.rgba(1, 1, 1, 0.85)
                                                                         : Korvel.colors.textSecondary
        implicitHeight: root.rowHeight
        color: selected ? root.selectionColor : row % 2 === 1 ? root.stripeColor : "transparent"
        clip: true

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            onPressed: mouse => {
                root.takeKeys()
                if (mouse.button === Qt.RightButton) {
                    if (root.screen.prepareRowMenu(cell.row))
                        rowMenu.popup(cell, mouse.x, mouse.y)
                } else {
                    root.rows.click(cell.row, mouse.modifiers)
                }
            }
            onDoubleClicked: mouse => {
                if (mouse.button === Qt.LeftButton)
                    root.screen.openRow(cell.row)
            }
        }
    }

    component CellText: KorvelText {
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        maximumLineCount: 1
    }

    // The help of the cell under the pointer, shown by the one tooltip.
    property Item tipCell: null
    property string tipText

    component Hint: HoverHandler {
        property Cell cell
        onHoveredChanged: {
            if (hovered) {
                root.tipText = root.rows.toolTip(cell.row, cell.column)
                root.tipCell = cell
            } else if (root.tipCell === cell) {
                root.tipCell = null
            }
        }
    }

    PlainToolTip {
        objectName: "cellTip"
        parent: root.tipCell ? root.tipCell : root
        visible: root.tipCell !== null && text !== ""
        text: root.tipText
    }

    HorizontalHeaderView {
        id: header
        objectName: "tableHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        syncView: table
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        delegate: Rectangle {
            id: headerCell
            required property int column
            readonly property bool sorted: root.rows.sortColumn === column
            objectName: "header-" + column
            implicitHeight: 26
            color: Korvel.colors.background
            Accessible.role: Accessible.ColumnHeader
            Accessible.name: label.text

            KorvelText {
                id: label
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.right: chevron.left
                anchors.verticalCenter: parent.verticalCenter
                textStyle: "subheadline"
                weight: headerCell.sorted ? Font.DemiBold : Font.Medium
                text: root.rows.columnTitle(headerCell.column)
                elide: Text.ElideRight
                color: headerCell.sorted ? Korvel.colors.text : Korvel.colors.textSecondary
            }
            KorvelIcon {
                id: chevron
                anchors.right: parent.right
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                visible: headerCell.sorted
                symbol: root.rows.sortAscending ? "chevron.up" : "chevron.down"
                pointSize: 10
                color: Korvel.colors.textSecondary
            }
            Rectangle {
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.margins: 5
                width: 1
                visible: headerCell.column < 5
                color: Korvel.colors.separator
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: Korvel.colors.separator
            }
            TapHandler { onTapped: root.rows.sortBy(headerCell.column) }
        }
    }

    TableView {
        id: table
        objectName: "table"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        focus: true
        model: root.rows
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        columnWidthProvider: column => root.rows.columnWidth(column, table.width)
        rowHeightProvider: () => root.rowHeight
        onWidthChanged: forceLayout()
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }
        Accessible.role: Accessible.Table
        Accessible.name: qsTr("Large & Old Files")

        Keys.onPressed: event => {
            const extend = (event.modifiers & Qt.ShiftModifier) !== 0
            const page = Math.max(1, Math.floor(table.height / root.rowHeight) - 1)
            const steps = {
                [Qt.Key_Up]: -1, [Qt.Key_Down]: 1, [Qt.Key_PageUp]: -page, [Qt.Key_PageDown]: page,
                [Qt.Key_Home]: -root.rows.rows, [Qt.Key_End]: root.rows.rows
            }
            if (event.key in steps) {
                const row = root.rows.step(steps[event.key], extend)
                if (row >= 0)
                    table.positionViewAtRow(row, TableView.Contain)
                event.accepted = true
            } else if (event.matches(StandardKey.SelectAll)) {
                root.rows.selectAll()
                event.accepted = true
            } else if (event.key === Qt.Key_Space) {
                event.accepted = root.screen.quickLookSelection()
            } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                root.screen.openSelection()
                event.accepted = true
            }
        }

        delegate: DelegateChooser {
            DelegateChoice {
                column: 0
                Cell {
                    id: nameCell
                    required property string display
                    required property string symbol
                    required property color tint

                    Row {
                        anchors.left: parent.left
                        anchors.leftMargin: 8
                        anchors.right: parent.right
                        anchors.rightMargin: 6
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        KorvelIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 16
                            horizontalAlignment: Text.AlignHCenter
                            symbol: nameCell.symbol
                            pointSize: 12
                            color: nameCell.selected && root.focused ? "white" : nameCell.tint
                        }
                        CellText {
                            width: parent.width - 22
                            textStyle: "callout"
                            text: nameCell.display
                            elide: Text.ElideMiddle
                            color: nameCell.textColor
                        }
                    }
                    Hint { cell: nameCell }
                }
            }
            DelegateChoice {
                column: 1
                Cell {
                    id: sizeCell
                    required property string display
                    CellText {
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        textStyle: "callout"
                        weight: Font.DemiBold
                        tabularDigits: false
                        text: sizeCell.display
                        color: sizeCell.textColor
                    }
                }
            }
            DelegateChoice {
                column: 2
                Cell {
                    id: staleCell
                    required property int score
                    required property int litBars
                    required property color meterColor
                    StaleMeter {
                        anchors.left: parent.left
                        anchors.leftMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        score: staleCell.score
                        litBars: staleCell.litBars
                        barColor: staleCell.meterColor
                        textColor: staleCell.secondaryColor
                        Accessible.role: Accessible.Indicator
                        Accessible.name: root.rows.accessibleText(staleCell.row, staleCell.column)
                    }
                    Hint { cell: staleCell }
                }
            }
            DelegateChoice {
                column: 3
                Cell {
                    id: modifiedCell
                    required property string display
                    required property bool missing
                    CellText {
                        anchors.left: parent.left
                        anchors.leftMargin: 8
                        textStyle: "callout"
                        tabularDigits: false
                        text: modifiedCell.display
                        color: modifiedCell.missing && !(modifiedCell.selected && root.focused)
                               ? Korvel.colors.textTertiary : modifiedCell.secondaryColor
                    }
                }
            }
            DelegateChoice {
                column: 4
                Cell {
                    id: accessedCell
                    required property string display
                    required property bool missing
                    CellText {
                        anchors.left: parent.left
                        anchors.leftMargin: 8
                        textStyle: "callout"
                        tabularDigits: false
                        text: accessedCell.display
                        color: accessedCell.missing && !(accessedCell.selected && root.focused)
                               ? Korvel.colors.textTertiary : accessedCell.secondaryColor
                    }
                }
            }
            DelegateChoice {
                column: 5
                Cell {
                    id: folderCell
                    required property string display
                    CellText {
                        anchors.left: parent.left
                        anchors.leftMargin: 8
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        textStyle: "callout"
                        text: folderCell.display
                        elide: Text.ElideLeft
                        color: folderCell.secondaryColor
                    }
                    Hint { cell: folderCell }
                }
            }
        }
    }

    KorvelText {
        objectName: "noMatch"
        anchors.centerIn: table
        visible: root.screen.showsNoMatch
        text: qsTr("No files match these filters.")
        color: Korvel.colors.textSecondary
    }

    AppMenu {
        id: rowMenu
        objectName: "rowMenu"
        Instantiator {
            model: root.screen.rowMenu
            delegate: AppMenuItem {
                required property int index
                required property string title
                required property bool isEnabled
                required property bool isSeparator
                text: title
                enabled: isEnabled
                separator: isSeparator
                onTriggered: root.screen.triggerRowEntry(index)
            }
            onObjectAdded: (index, object) => rowMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => rowMenu.removeItem(object)
        }
    }
}
