/*
 * Serves the listed large files to a Qt view and turns clicks, keys and header clicks into changes
 * of the shared LargeFilesModel. A user action works out a new selection or sort order and hands
 * it to that model, whose signals lead back here to refill the rows, refresh the selection marks
 * or announce the new order. In between, the table holds a copy of the visible items and a
 * matching list of their paths, on which the selection rules work. Cell contents are made when the
 * view asks for them, so scores follow the clock.
 */
#include "files/LargeFilesTable.h"

#include "core/AppColors.h"
#include "core/ByteSizeText.h"
#include "core/FileKindSymbol.h"
#include "core/PathUrl.h"
#include "core/TextTables.h"
#include "files/LargeFilesModel.h"

#include "base/Paths.h"
#include "files/StaleScore.h"
#include "safety/SpaceCategory.h"

#include <array>
#include <cmath>
#include <numeric>

namespace dustmere::app {
namespace {

using Column = LargeFilesTable::Column;

// columnWidth moves each fixed column between these two widths by one common fraction.
struct ColumnWidths {
    qreal minimum;
    qreal ideal;
};
// Name, Size, Stale, Modified, Accessed, at least as wide as their cells
// (five bars and "100"; a date of the longest month name); the folder takes
// what is left but never less than its own minimum, so that every column
// fits the narrowest window.
constexpr std::array<ColumnWidths, 5> fixedColumns{{{150, 260}, {70, 90}, {76, 84}, {92, 104}, {92, 104}}};
// With the fixed minimums, 480 in all, the table needs 540; with their ideals, 642 in all, it
// needs 702.
constexpr qreal folderMinimum = 60;

// Tests only the Shift and Control bits, so other modifiers held down change nothing.
RowSelection::Modifier modifierOf(int modifiers) {
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool control = modifiers & Qt::ControlModifier;
    return shift && control ? RowSelection::Modifier::shiftControl
         : shift            ? RowSelection::Modifier::shift
         : control          ? RowSelection::Modifier::control
                            : RowSelection::Modifier::none;
}

} // namespace

LargeFilesTable::LargeFilesTable(QObject* parent)
    : QAbstractTableModel(parent), clock_([] { return std::chrono::system_clock::now(); }) {}

void LargeFilesTable::setLarge(LargeFilesModel* large) {
    if (large_ == large) {
        return;
    }
    if (large_) {
        // Without this the former model would go on refilling this table with its signals.
        disconnect(large_, nullptr, this, nullptr);
    }
    large_ = large;
    if (large_) {
        connect(large_, &LargeFilesModel::visibleItemsChanged, this, &LargeFilesTable::reloadRows);
        connect(large_, &LargeFilesModel::selectionChanged, this, &LargeFilesTable::selectionWasChanged);
        connect(large_, &LargeFilesModel::sortOrderChanged, this, &LargeFilesTable::sortChanged);
    }
    // The signals tell only of later changes, so the present rows and order are taken over at
    // once.
    reloadRows();
    emit sortChanged();
}

const LargeFileItem* LargeFilesTable::itemAt(int row) const {
    // The pointer leads into shown_ and holds only until the next reload replaces the rows.
    return row >= 0 && size_t(row) < shown_.size() ? &shown_[size_t(row)] : nullptr;
}

void LargeFilesTable::reloadRows() {
    std::vector<LargeFileItem> shown = large_ ? large_->visibleItems() : std::vector<LargeFileItem>{};
    std::vector<std::string> paths;
    paths.reserve(shown.size());
    for (const LargeFileItem& item : shown) {
        // Entry i of the paths must stay the file of row i, so both lists are always replaced
        // together.
        paths.push_back(item.url);
    }
    // Empty lists take the other branch, since they have no first and last cell to name in
    // dataChanged.
    if (shown.size() == shown_.size() && !shown.empty()) {
        // The same number of rows (a new order, say): the rows on screen are
        // filled again where they stand rather than made anew.
        shown_ = std::move(shown);
        shownPaths_ = std::move(paths);
        emit dataChanged(index(0, 0), index(rowCountValue() - 1, columnCountValue - 1));
    } else {
        // The reset must begin before shown_ changes, because rowCount reads its size directly.
        beginResetModel();
        shown_ = std::move(shown);
        shownPaths_ = std::move(paths);
        // The next date cell makes the format anew, in the locale of that moment.
        dates_.reset();
        endResetModel();
        emit shownRowsChanged();
    }
    // Runs after shownPaths_ is replaced: the same cursor may now stand at another row, or at
    // none.
    cursorMayHaveMoved();
}

void LargeFilesTable::selectionWasChanged() {
    if (!shown_.empty()) {
        // Naming the one role spares the view from reading texts, dates and scores again.
        emit dataChanged(index(0, 0), index(rowCountValue() - 1, columnCountValue - 1), {int(Role::selected)});
    }
    cursorMayHaveMoved();
}

void LargeFilesTable::cursorMayHaveMoved() {
    const int cursor = cursorRowValue();
    // cursorRow_ is the row last announced, so repeated calls for one move emit a single signal.
    if (cursor != cursorRow_) {
        cursorRow_ = cursor;
        emit cursorChanged();
    }
}

// --- Selection ---

void LargeFilesTable::click(int row, int modifiers) {
    // A negative row must stop here, as the cast to size_t below would make it a huge index.
    if (!large_ || row < 0) {
        return;
    }
    large_->setSelection(selection_.click(large_->selection(), shownPaths_, size_t(row), modifierOf(modifiers)));
    // The cursor is kept by selection_, not in the model's set, so this check does not wait for
    // selectionChanged.
    cursorMayHaveMoved();
}

void LargeFilesTable::selectAll() {
    if (large_) {
        large_->setSelection(selection_.selectAll(shownPaths_));
    }
}

int LargeFilesTable::step(int rows, bool extend) {
    if (large_) {
        large_->setSelection(selection_.step(large_->selection(), shownPaths_, rows, extend));
        cursorMayHaveMoved();
    }
    return cursorRowValue();
}

int LargeFilesTable::cursorRowValue() const {
    const std::optional<size_t> row = selection_.cursorRow(shownPaths_);
    return row ? int(*row) : -1;
}

// --- Order ---

std::optional<LargeFileSortField> LargeFilesTable::sortField(Column column) {
    switch (column) {
    case Column::name: return LargeFileSortField::name;
    case Column::size: return LargeFileSortField::size;
    case Column::stale: return LargeFileSortField::staleScore;
    case Column::modified: return LargeFileSortField::modified;
    case Column::accessed: return LargeFileSortField::accessed;
    case Column::folder: return LargeFileSortField::folder;
    }
    return std::nullopt;
}

void LargeFilesTable::sortBy(int column) {
    if (!large_ || column < 0 || column >= columnCountValue) {
        return;
    }
    // The range check above guarantees a column with a field, so the optional holds a value.
    const LargeFileSortField field = *sortField(Column(column));
    std::vector<LargeFileComparator> order = large_->sortOrder();
    LargeFileComparator first{field, true};
    if (!order.empty() && order.front().field == field) {
        first.ascending = !order.front().ascending;
    }
    // Comes after the old direction was read, and keeps a field from standing in the order twice.
    // From size descending, name ascending, a click on Name gives name ascending, size descending;
    // a second click gives name descending, size descending.
    std::erase_if(order, [field](const LargeFileComparator& comparator) { return comparator.field == field; });
    order.insert(order.begin(), first);
    large_->setSortOrder(std::move(order));
}

int LargeFilesTable::sortColumn() const {
    if (!large_ || large_->sortOrder().empty()) {
        return -1;
    }
    for (int column = 0; column < columnCountValue; ++column) {
        if (sortField(Column(column)) == large_->sortOrder().front().field) {
            return column;
        }
    }
    return -1;
}

bool LargeFilesTable::sortAscending() const {
    return large_ && !large_->sortOrder().empty() && large_->sortOrder().front().ascending;
}

// --- Columns ---

QString LargeFilesTable::columnTitle(int column) const {
    switch (Column(column)) {
    case Column::name: return tr("Name");
    case Column::size: return tr("Size");
    case Column::stale: return tr("Stale");
    case Column::modified: return tr("Modified");
    case Column::accessed: return tr("Accessed");
    case Column::folder: return tr("Folder");
    }
    return {};
}

qreal LargeFilesTable::columnWidth(int column, qreal available) const {
    if (column < 0 || column >= columnCountValue) {
        return 0;
    }
    qreal ideals = 0;
    qreal minimums = 0;
    for (const ColumnWidths& widths : fixedColumns) {
        ideals += widths.ideal;
        minimums += widths.minimum;
    }
    // How far each fixed column gives way, from 0 (ideal) to 1 (minimum).
    const qreal room = available - folderMinimum;
    // For 621 available, room is 561 and giving is (642 - 561) / 162 = 0.5, so Name gets 260 - 110
    // × 0.5 = 205 and Size gets 80. From 702 up giving is 0, and up to 540 it is 1.
    const qreal giving = room >= ideals ? 0 : room <= minimums ? 1 : (ideals - room) / (ideals - minimums);
    if (Column(column) != Column::folder) {
        const ColumnWidths& widths = fixedColumns[size_t(column)];
        return std::floor(widths.ideal - (widths.ideal - widths.minimum) * giving);
    }
    qreal used = 0;
    for (int other = 0; other < columnCountValue - 1; ++other) {
        // The recursion goes one level deep, since the other columns are fixed and return above.
        used += columnWidth(other, available);
    }
    // The folder also takes the fractions floored off the others. For 1000 available it gets 1000
    // - 642 = 358; for 400 it keeps 60, and the columns together are wider than the space.
    return std::max(folderMinimum, std::floor(available - used));
}

QString LargeFilesTable::toolTip(int row, int column) const {
    const LargeFileItem* item = itemAt(row);
    if (!item) {
        return {};
    }
    switch (Column(column)) {
    case Column::name:
    case Column::folder: return displayString(Column(column) == Column::name ? item->url : item->folderPath());
    case Column::stale:
        return localizedText("Stale score %lld/100: bigger and longer untouched is higher", {int64_t{scoreOf(*item)}});
    default: return {};
    }
}

QString LargeFilesTable::accessibleText(int row, int column) const {
    const LargeFileItem* item = itemAt(row);
    if (item && Column(column) == Column::stale) {
        return localizedText("Stale score %lld of 100", {int64_t{scoreOf(*item)}});
    }
    // A row outside the list gives an invalid index, hence an empty text.
    return data(index(row, column), Qt::DisplayRole).toString();
}

// Rounds up, so a score just above zero already lights a bar: 1 and 20 give one bar, 21 gives two,
// 100 gives five. The clamp holds scores out of range to 0 to 5.
int LargeFilesTable::litBars(int score) {
    // Bar i is lit while i < score ÷ 20.
    return std::clamp((score + 19) / 20, 0, 5);
}

QColor LargeFilesTable::meterColor(int score) {
    switch (StaleScore::band(score)) {
    case StaleScore::Band::stale: return AppColors::orange();
    case StaleScore::Band::aging: return AppColors::amber();
    case StaleScore::Band::fresh: return AppColors::green();
    }
    return AppColors::green();
}

// Reads the clock on each call, so a score can change without any signal from the model.
int LargeFilesTable::scoreOf(const LargeFileItem& item) const { return StaleScore::score(item, clock_()); }

QString LargeFilesTable::dateText(const std::optional<TimePoint>& date) const {
    if (!date) {
        return QStringLiteral("—");
    }
    // Making the format once serves all date cells until the next reset; dates_ is mutable because
    // data is const.
    if (!dates_) {
        dates_.emplace();
    }
    return QString::fromStdString(dates_->text(*date));
}

// --- The model ---

int LargeFilesTable::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rowCountValue(); }

// The table is flat: a valid parent is a cell, and cells have no children.
int LargeFilesTable::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columnCountValue; }

QVariant LargeFilesTable::data(const QModelIndex& index, int role) const {
    const LargeFileItem* item = index.isValid() ? itemAt(index.row()) : nullptr;
    if (!item) {
        return {};
    }
    const Column column = Column(index.column());
    // Views also ask for roles not listed here; these match no case and get an empty value.
    switch (Role(role)) {
    case Role::text:
        switch (column) {
        case Column::name: return displayString(lastPathComponent(item->url));
        case Column::size: return byteSizeText(item->size);
        case Column::stale: return QString::number(scoreOf(*item));
        case Column::modified: return dateText(item->modified);
        case Column::accessed: return dateText(item->accessed);
        case Column::folder: return displayString(item->folderPath());
        }
        return {};
    // Read from the model at each call, which is why selectionWasChanged has to announce this
    // role. Of the roles, only text and missing depend on the column.
    case Role::selected: return large_ && large_->selection().contains(item->url);
    case Role::symbol: return symbolName(item->kind);
    case Role::tint: {
        const std::vector<std::string_view> components = pathComponents(item->url);
        return categoryColor(0, spaceCategory(components, item->kind));
    }
    case Role::score: return scoreOf(*item);
    case Role::litBars: return litBars(scoreOf(*item));
    case Role::meterColor: return meterColor(scoreOf(*item));
    case Role::missing:
        // The same absent dates for which dateText gives a dash.
        return (column == Column::modified && !item->modified) || (column == Column::accessed && !item->accessed);
    }
    return {};
}

QVariant LargeFilesTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        return columnTitle(section);
    }
    return {};
}

QHash<int, QByteArray> LargeFilesTable::roleNames() const {
    // Replaces Qt's default names, so QML delegates can bind to these roles only.
    return {
        {int(Role::text), "display"},     {int(Role::selected), "selected"}, {int(Role::symbol), "symbol"},
        {int(Role::tint), "tint"},        {int(Role::score), "score"},       {int(Role::litBars), "litBars"},
        {int(Role::meterColor), "meterColor"}, {int(Role::missing), "missing"},
    };
}

} // namespace dustmere::app
