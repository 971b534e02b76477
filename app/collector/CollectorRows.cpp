#include "collector/CollectorRows.h"

#include "core/AppModel.h"
#include "core/Follow.h"

namespace dustmere::app {

CollectorRows::CollectorRows(std::optional<std::string> origin, MakeRow makeRow, QObject* parent)
    : QAbstractListModel(parent), origin_(std::move(origin)), makeRow_(std::move(makeRow)) {}

void CollectorRows::setApp(AppModel* app) {
    follow(app_, app, this, [this] { connect(app_, &AppModel::collectorChanged, this, &CollectorRows::sync); });
    sync();
}

void CollectorRows::rowsChanged() {
    if (!entries_.empty()) {
        emit dataChanged(index(0), index(rowCount() - 1));
    }
}

std::vector<CollectorBin::Entry> CollectorRows::current() const {
    std::vector<CollectorBin::Entry> entries;
    if (!app_) {
        return entries;
    }
    for (const CollectorBin::Entry& entry : app_->collector().entries()) {
        if (!origin_ || entry.origin == origin_) {
            entries.push_back(entry);
        }
    }
    return entries;
}

void CollectorRows::sync() {
    std::vector<CollectorBin::Entry> next = current();
    // Walk both lists in step: an entry of the old list that the new one does
    // not have next was taken out.
    std::vector<size_t> removed;
    size_t matched = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (matched < next.size() && entries_[i].url == next[matched].url) {
            ++matched;
        } else {
            removed.push_back(i);
        }
    }
    const bool onlyRemoved = matched == next.size() && !removed.empty();
    const bool onlyAdded = removed.empty() && next.size() > entries_.size();
    const size_t kept = onlyAdded ? entries_.size() : next.size(); // the rows that were there before
    if (onlyRemoved) {
        // From the end, one run of neighbouring rows at a time.
        for (size_t end = removed.size(); end > 0;) {
            size_t start = end - 1;
            while (start > 0 && removed[start - 1] + 1 == removed[start]) {
                --start;
            }
            const int first = static_cast<int>(removed[start]);
            const int last = static_cast<int>(removed[end - 1]);
            beginRemoveRows({}, first, last);
            entries_.erase(entries_.begin() + first, entries_.begin() + last + 1);
            endRemoveRows();
            end = start;
        }
    } else if (onlyAdded) {
        beginInsertRows({}, static_cast<int>(entries_.size()), static_cast<int>(next.size()) - 1);
        entries_.insert(entries_.end(), next.begin() + static_cast<ptrdiff_t>(kept), next.end());
        endInsertRows();
    } else if (entries_.size() != next.size() || removed.size() > 0) {
        beginResetModel();
        entries_ = std::move(next);
        endResetModel();
        return;
    }
    // The rows that stayed: a size may still have changed.
    for (size_t i = 0; i < kept; ++i) {
        if (entries_[i] != next[i]) {
            entries_[i] = std::move(next[i]);
            emit dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)));
        }
    }
}

int CollectorRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant CollectorRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::UserRole) {
        return {};
    }
    return row(static_cast<size_t>(index.row()));
}

QHash<int, QByteArray> CollectorRows::roleNames() const { return {{Qt::UserRole, "modelData"}}; }

} // namespace dustmere::app
