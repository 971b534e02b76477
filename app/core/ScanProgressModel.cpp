#include "core/ScanProgressModel.h"

#include "core/PathUrl.h"

namespace dustmere::app {

void ScanProgressModel::update(const ScanProgress::Snapshot& snapshot) {
    if (snapshot == snapshot_) {
        return;
    }
    snapshot_ = snapshot;
    emit snapshotChanged();
}

QString ScanProgressModel::currentPath() const { return displayString(snapshot_.currentPath); }

} // namespace dustmere::app
