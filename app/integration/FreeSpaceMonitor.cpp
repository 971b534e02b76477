#include "integration/FreeSpaceMonitor.h"

#include "core/ApplicationShared.h"

namespace dustmere::app {

FreeSpaceMonitor& FreeSpaceMonitor::shared() { return applicationShared<FreeSpaceMonitor>(); }

void FreeSpaceMonitor::start() {
    if (!running_) {
        running_ = true;
        emit runningChanged();
    }
}

void FreeSpaceMonitor::stop() {
    if (running_) {
        running_ = false;
        emit runningChanged();
    }
}

} // namespace dustmere::app
