/*
 * A flat list model over a snapshot of the Collector, showing all entries or those of one origin.
 * rows_ holds positions in the entries of shown_, so the two have to be replaced together. Each
 * Collector change runs sync, which compares the old and new snapshots and reports pure removals,
 * pure additions at the end or new sizes as such; other changes reset the model.
 */
#include "collector/CollectorRows.h"

#include "core/AppModel.h"
#include "core/Follow.h"

namespace dustmere::app {

CollectorRows::CollectorRows(std::optional<std::string> origin, MakeRow makeRow, QObject* parent)
    : QAbstractListModel(parent), origin_(std::move(origin)), makeRow_(std::move(makeRow)) {}

void CollectorRows::setApp(AppModel* app) {
    follow(app_, app, this, [this] { connect(app_, &AppModel::collectorChanged, this, &CollectorRows::sync); });
    // Syncs at once, since the new app may hold other entries; without an app the list becomes
    // empty.
    sync();
}

void CollectorRows::rowsChanged() {
    // An empty list has no valid first or last index to report.
    if (!rows_.empty()) {
        emit dataChanged(index(0), index(rowCount() - 1));
    }
}

std::vector<uint32_t> CollectorRows::rowsOf(const CollectorBin& collector) const {
    std::vector<uint32_t> rows;
    const std::vector<CollectorBin::Entry>& entries = collector.entries();
    rows.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!origin_ || entries[i].origin == origin_) {
            rows.push_back(static_cast<uint32_t>(i));
        }
    }
    return rows;
}

void CollectorRows::sync() {
    const std::shared_ptr<const CollectorBin> old = shown_; // kept alive while compared
    std::shared_ptr<const CollectorBin> next = app_ ? app_->collectorSnapshot() : std::make_shared<const CollectorBin>();
    std::vector<uint32_t> nextRows = rowsOf(*next);
    const std::vector<CollectorBin::Entry>& was = old->entries();
    const std::vector<CollectorBin::Entry>& now = next->entries();
    // Walk both lists in step: a row whose entry the new list does not have
    // next was taken out.
    std::vector<size_t> removed;
    size_t matched = 0;
    // Old A B C D against new A C: A and C match, B and D are noted as removed at 1 and 3. matched
    // then equals the new length, so this is a pure removal.
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (matched < nextRows.size() && was[rows_[i]].url == now[nextRows[matched]].url) {
            ++matched;
        } else {
            removed.push_back(i);
        }
    }
    const bool onlyRemoved = matched == nextRows.size() && !removed.empty();
    const bool onlyAdded = removed.empty() && nextRows.size() > rows_.size();
    // Reordered or mixed changes end here: A B to A C has a removal and an unmatched new row.
    // Identical rows pass on, as only their sizes can differ.
    if (!onlyRemoved && !onlyAdded && (!removed.empty() || rows_.size() != nextRows.size())) {
        beginResetModel();
        shown_ = std::move(next);
        rows_ = std::move(nextRows);
        endResetModel();
        return;
    }
    if (onlyRemoved) {
        // From the end, one run of neighbouring rows at a time.
        for (size_t end = removed.size(); end > 0;) {
            size_t start = end - 1;
            // Going backwards keeps the smaller positions valid: removed 1, 2, 5 is reported as 5
            // to 5, then 1 to 2. Meanwhile shown_ is still the old snapshot, which the remaining
            // rows_ point into.
            while (start > 0 && removed[start - 1] + 1 == removed[start]) {
                --start;
            }
            const int first = static_cast<int>(removed[start]);
            const int last = static_cast<int>(removed[end - 1]);
            beginRemoveRows({}, first, last);
            rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
            endRemoveRows();
            end = start;
        }
    }
    // The rows that stay show the same entries; a size may still differ.
    std::vector<int> resized;
    // Has to run before rows_ is replaced, because it pairs old and new positions of the same
    // entry.
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (was[rows_[i]].size != now[nextRows[i]].size) {
            resized.push_back(static_cast<int>(i));
        }
    }
    if (onlyAdded) {
        // The inserted range is inclusive: growing from 3 to 5 rows announces 3 to 4. Qt needs
        // this call before the data changes and endInsertRows after it.
        beginInsertRows({}, static_cast<int>(rows_.size()), static_cast<int>(nextRows.size()) - 1);
    }
    shown_ = std::move(next);
    rows_ = std::move(nextRows);
    if (onlyAdded) {
        endInsertRows();
    }
    // Sent after the swap, so a view that rereads the row gets the new size.
    for (int row : resized) {
        emit dataChanged(index(row), index(row));
    }
}

int CollectorRows::rowCount(const QModelIndex& parent) const {
    // Rows have no children, so a valid parent reports none.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant CollectorRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::UserRole) {
        return {};
    }
    return row(static_cast<size_t>(index.row()));
}

// The single role hands out the whole row, which QML delegates read as modelData.
QHash<int, QByteArray> CollectorRows::roleNames() const { return {{Qt::UserRole, "modelData"}}; }

} // namespace dustmere::app
