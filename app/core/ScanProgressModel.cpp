/*
 * Holds the latest scan counters and either signals a change at once or, while pacers are counted,
 * keeps it until showKept() is called.
 */
#include "core/ScanProgressModel.h"

#include "core/PathUrl.h"

#include <algorithm>
#include <utility>

namespace dustmere::app {

void ScanProgressModel::update(const ScanProgress::Snapshot& snapshot) {
    if (snapshot == snapshot_) {
        return;
    }
    snapshot_ = snapshot;
    kept_ = pacers_ > 0;
    if (!kept_) {
        emit snapshotChanged();
    }
}

void ScanProgressModel::startPacing() { ++pacers_; }

void ScanProgressModel::endPacing() {
    // Stopping at 0 keeps an unmatched end from cancelling a later start.
    pacers_ = std::max(pacers_ - 1, 0);
    if (pacers_ == 0) {
        showKept();
    }
}

void ScanProgressModel::showKept() {
    // The flag is cleared before the signal, so a second call without a new change emits nothing.
    if (std::exchange(kept_, false)) {
        emit snapshotChanged();
    }
}

QString ScanProgressModel::currentPath() const { return displayString(snapshot_.currentPath); }

} // namespace dustmere::app
