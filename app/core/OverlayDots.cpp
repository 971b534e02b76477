/*
 * Serves an overlay's dots as model rows whose number only grows until clear() removes them all. A
 * frame with fewer dots leaves its spare rows in place, and these read as not shown.
 */
#include "OverlayDots.h"

#include <algorithm>

namespace dustmere::app {

void OverlayDots::set(const std::vector<OverlayDot>& dots) {
    if (dots == dots_) {
        return;
    }
    const int before = static_cast<int>(dots_.size());
    dots_ = dots;
    const int now = static_cast<int>(dots_.size());
    // The dots are replaced before the rows are announced, so a view that asks for a new row at
    // once finds its dot.
    if (now > rows_) {
        beginInsertRows({}, rows_, now - 1);
        rows_ = now;
        endInsertRows();
    }
    // The larger of the two counts covers rows that lost their dot: going from 5 dots to 3
    // announces rows 0 to 4, and the last two hide.
    const int changed = std::max(before, now);
    if (changed > 0) {
        emit dataChanged(index(0), index(std::min(changed, rows_) - 1));
    }
}

void OverlayDots::clear() {
    if (rows_ == 0) {
        return;
    }
    beginResetModel();
    dots_.clear();
    rows_ = 0;
    endResetModel();
}

int OverlayDots::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

QVariant OverlayDots::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_) {
        return {};
    }
    const auto row = static_cast<size_t>(index.row());
    const bool shown = row < dots_.size();
    const OverlayDot dot = shown ? dots_[row] : OverlayDot{};
    switch (role) {
    case CentreXRole: return dot.centre.x();
    case CentreYRole: return dot.centre.y();
    case RadiusRole: return dot.radius;
    case ColorRole: return dot.color;
    case ShownRole: return shown && dot.radius > 0;
    default: return {};
    }
}

QHash<int, QByteArray> OverlayDots::roleNames() const {
    return {{CentreXRole, "dotX"}, {CentreYRole, "dotY"}, {RadiusRole, "dotRadius"}, {ColorRole, "dotColor"},
            {ShownRole, "dotShown"}};
}

} // namespace dustmere::app
