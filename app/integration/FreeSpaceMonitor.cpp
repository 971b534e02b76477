#include "integration/FreeSpaceMonitor.h"

#include <QCoreApplication>
#include <QPointer>

namespace dustmere::app {

FreeSpaceMonitor& FreeSpaceMonitor::shared() {
    static QPointer<FreeSpaceMonitor> instance;
    if (!instance) {
        instance = new FreeSpaceMonitor(QCoreApplication::instance());
    }
    return *instance;
}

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
