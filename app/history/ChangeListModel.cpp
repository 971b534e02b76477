/*
 * Stores one list of changed folders and serves it to QML through named roles. A whole new list
 * comes in through setRows, which chooses between a model reset and row-by-row updates and then
 * emits rowsChanged, the signal that count and sumText depend on. Lookups by path return pointers
 * into the stored vector, so a pointer must not be kept across the next setRows.
 */
#include "history/ChangeListModel.h"

#include "core/PathUrl.h"

#include "base/ByteSize.h"
#include "base/Saturating.h"

#include <algorithm>

namespace dustmere::app {

void ChangeListModel::setRows(std::vector<Row> rows) {
    if (rows == rows_) {
        return;
    }
    // This form of std::equal also compares the lengths, so a list that gained or lost a row is
    // reset, and the loop below can index both vectors with the same i.
    const bool sameFolders = std::equal(rows.begin(), rows.end(), rows_.begin(), rows_.end(),
                                        [](const Row& a, const Row& b) { return a.path == b.path; });
    if (!sameFolders) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        emit rowsChanged();
        return;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] != rows_[i]) {
            rows_[i] = std::move(rows[i]);
            const QModelIndex changed = index(static_cast<int>(i));
            emit dataChanged(changed, changed);
        }
    }
    emit rowsChanged();
}

const ChangeListModel::Row* ChangeListModel::rowAt(const std::string& path) const {
    auto found = std::find_if(rows_.begin(), rows_.end(), [&](const Row& row) { return row.path == path; });
    return found == rows_.end() ? nullptr : &*found;
}

QString ChangeListModel::sumText() const {
    if (rows_.empty()) {
        return {};
    }
    int64_t sum = 0;
    for (const Row& row : rows_) {
        sum = saturatingAdd(sum, row.change.delta());
    }
    return QString::fromStdString(ByteSize::signedString(sum));
}

int ChangeListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ChangeListModel::data(const QModelIndex& index, int role) const {
    // Rejects an invalid index or a row past the end, which keeps the subscript below in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Row& row = rows_[static_cast<size_t>(index.row())];
    // A role outside the enum, such as Qt::DisplayRole, matches no case and ends in the empty
    // QVariant below.
    switch (static_cast<Role>(role)) {
    case Role::name: return row.name;
    case Role::location: return row.location;
    case Role::symbol: return row.symbol;
    case Role::deltaText: return row.deltaText;
    case Role::sizesText: return row.sizesText;
    case Role::fraction: return row.fraction;
    case Role::url: return fileUrl(row.path);
    case Role::pathText: return displayString(row.path);
    case Role::canReveal: return !row.change.isRemoved();
    case Role::showsInDiskMap: return row.showsInDiskMap;
    case Role::canCollect: return row.canCollect;
    }
    return {};
}

QHash<int, QByteArray> ChangeListModel::roleNames() const {
    return {
        {static_cast<int>(Role::name), "name"},
        {static_cast<int>(Role::location), "location"},
        {static_cast<int>(Role::symbol), "symbol"},
        {static_cast<int>(Role::deltaText), "deltaText"},
        {static_cast<int>(Role::sizesText), "sizesText"},
        {static_cast<int>(Role::fraction), "fraction"},
        {static_cast<int>(Role::url), "url"},
        {static_cast<int>(Role::pathText), "pathText"},
        {static_cast<int>(Role::canReveal), "canReveal"},
        {static_cast<int>(Role::showsInDiskMap), "showsInDiskMap"},
        {static_cast<int>(Role::canCollect), "canCollect"},
    };
}

} // namespace dustmere::app
