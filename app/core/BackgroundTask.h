#pragma once

#include "core/TaskResult.h"
#include "core/WorkerPools.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <utility>

namespace dustmere::app {

// Runs `work` on the worker pool of `priority` and hands its TaskResult to
// `apply` on the receiver's thread (the main thread for every model).
//
// The hand-over is tied to the receiver's lifetime: it goes through a watcher
// owned by the receiver, so once the receiver is destroyed nothing is
// delivered and `apply` (which may hold the receiver's `this`) never runs.
// `work` must not touch the receiver: it reads only what it captured.
template <class Work, class Apply>
void runInBackground(TaskPriority priority, QObject* receiver, Work work, Apply apply) {
    using Result = TaskResult<TaskValue<Work>>;
    auto promise = std::make_shared<QPromise<Result>>();
    auto* watcher = new QFutureWatcher<Result>(receiver);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, apply = std::move(apply)]() mutable {
                         QFuture<Result> future = watcher->future();
                         watcher->deleteLater();
                         if (future.resultCount() > 0) {
                             apply(future.takeResult());
                         }
                     });
    watcher->setFuture(promise->future());
    auto job = std::make_shared<Work>(std::move(work));
    WorkerPools::pool(priority).start([promise, job] {
        promise->start();
        promise->addResult(Result::capture(*job));
        promise->finish();
    });
}

// Lets go of a value on a utility thread: a scan tree of millions of nodes
// takes time to free, which the main thread should not spend.
template <class T>
void releaseInBackground(T value) {
    auto held = std::make_shared<T>(std::move(value));
    WorkerPools::pool(TaskPriority::utility).start([held]() mutable { held.reset(); });
}

} // namespace dustmere::app
