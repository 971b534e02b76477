#pragma once

#include "core/RowSelection.h"

#include "base/IsoDate.h"
#include "base/LocalizedFormat.h"
#include "files/LargeFileItem.h"
#include "files/LargeFileOrder.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dustmere::app {

class LargeFilesModel;

// The table of the Large & Old Files screen: one row per file of the kinds
// shown, in the model's order, and its six columns (name, size, stale score,
// the two dates and the folder). It keeps no rows or selection of its own:
// the selection is the model's set of paths, which the clicks and keys here
// change by the rules of RowSelection, and a header click changes the model's
// sort order (that column first; a second click reverses it). Cells are
// plain text made from the bytes of names (never markup); the stale score is
// worked out whenever a cell is read. Main thread only.
class LargeFilesTable : public QAbstractTableModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by LargeFilesScreen")
    Q_PROPERTY(int rows READ rowCountValue NOTIFY shownRowsChanged)
    Q_PROPERTY(int sortColumn READ sortColumn NOTIFY sortChanged) // -1: not by a column
    Q_PROPERTY(bool sortAscending READ sortAscending NOTIFY sortChanged)
    Q_PROPERTY(int cursorRow READ cursorRowValue NOTIFY cursorChanged) // -1: none shown

public:
    enum class Column { name, size, stale, modified, accessed, folder };
    Q_ENUM(Column)
    static constexpr int columnCountValue = 6;

    enum class Role {
        text = Qt::DisplayRole,
        selected = Qt::UserRole + 1,
        symbol,     // the name's kind symbol
        tint,       // the kind symbol's colour
        score,      // 0 to 100
        litBars,    // 0 to 5
        meterColor, // the lit bars' colour
        missing,    // a date cell without a date
    };

    explicit LargeFilesTable(QObject* parent = nullptr);

    void setLarge(LargeFilesModel* large);
    // The time stale scores are worked out at; the system's clock unless a test sets one.
    void setClock(std::function<TimePoint()> clock) { clock_ = std::move(clock); }

    // The rows, in the order shown.
    const std::vector<LargeFileItem>& shownItems() const { return shown_; }
    const std::vector<std::string>& shownPaths() const { return shownPaths_; }
    const LargeFileItem* itemAt(int row) const;

    // --- Selection ---
    // A click on a row with the pointer's modifiers (Qt.ShiftModifier, Qt.ControlModifier).
    Q_INVOKABLE void click(int row, int modifiers);
    // Ctrl+A: every shown row, in place of what was selected.
    Q_INVOKABLE void selectAll();
    // The arrow keys (±1), Page Up and Down (±a page), Home and End (±the
    // row count); gives the cursor's row, to be scrolled into view.
    Q_INVOKABLE int step(int rows, bool extend);
    int rowCountValue() const { return int(shown_.size()); }
    int cursorRowValue() const;

    // --- Order ---
    // A header click: that column's field first, ascending; the column that
    // is already first is reversed. The fields after it keep their order.
    Q_INVOKABLE void sortBy(int column);
    int sortColumn() const;
    bool sortAscending() const;
    static std::optional<LargeFileSortField> sortField(Column column);

    // --- Columns ---
    Q_INVOKABLE QString columnTitle(int column) const;
    // Each column at its ideal width while they fit, else shrunk towards its
    // minimum; the folder column takes what is left.
    Q_INVOKABLE qreal columnWidth(int column, qreal available) const;
    // The full path under the name, the score's meaning under the meter.
    Q_INVOKABLE QString toolTip(int row, int column) const;
    Q_INVOKABLE QString accessibleText(int row, int column) const;

    // The texts of the cells, for anything that shows a date or a meter.
    static int litBars(int score);
    static QColor meterColor(int score);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void shownRowsChanged();
    void sortChanged();
    void cursorChanged();

private:
    void reloadRows();
    void selectionWasChanged();
    void cursorMayHaveMoved();
    QString dateText(const std::optional<TimePoint>& date) const;
    int scoreOf(const LargeFileItem& item) const;

    QPointer<LargeFilesModel> large_;
    std::function<TimePoint()> clock_;
    std::vector<LargeFileItem> shown_;
    std::vector<std::string> shownPaths_;
    RowSelection selection_;
    mutable std::optional<MediumDateFormat> dates_; // made on first use, in the locale of then
    int cursorRow_ = -1;
};

} // namespace dustmere::app
