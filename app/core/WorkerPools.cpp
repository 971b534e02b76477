#include "core/WorkerPools.h"

#include "scan/MeasurementPool.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace dustmere::app {
namespace {

QThreadPool* makePool(const char* name, int threads, QThread::Priority priority) {
    auto* pool = new QThreadPool; // never deleted: see WorkerPools::waitForIdle
    pool->setObjectName(QString::fromLatin1(name));
    pool->setMaxThreadCount(threads);
    pool->setThreadPriority(priority);
    return pool;
}

} // namespace

QThreadPool& WorkerPools::pool(TaskPriority priority) {
    // The scanner fans out on its own threads; one pool thread only waits for
    // it, so a few threads serve everything the user starts.
    static QThreadPool* const userInitiated =
        makePool("user-initiated", std::max(QThread::idealThreadCount(), 4), QThread::NormalPriority);
    // Side information: a small pool, so that a few hung reads of network
    // file systems cannot take every thread.
    static QThreadPool* const utility = makePool("utility", 4, QThread::LowPriority);
    return priority == TaskPriority::userInitiated ? *userInitiated : *utility;
}

MeasurementPool& WorkerPools::measurements() {
    static MeasurementPool* const shared = new MeasurementPool(); // never deleted, as the pools above
    return *shared;
}

bool WorkerPools::waitForIdle(std::chrono::milliseconds timeout) {
    QDeadlineTimer deadline(timeout.count());
    const bool userIdle =
        pool(TaskPriority::userInitiated).waitForDone(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)));
    const bool utilityIdle =
        pool(TaskPriority::utility).waitForDone(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)));
    return userIdle && utilityIdle;
}

} // namespace dustmere::app
