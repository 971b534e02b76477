#pragma once

#include "core/TaskResult.h"
#include "core/WorkerPools.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThreadPool>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace dustmere::app {

// Runs `work` on `pool` and hands its TaskResult to `apply` on the
// receiver's thread (the main thread for every model).
//
// The hand-over is tied to the receiver's lifetime: it goes through a watcher
// owned by the receiver, so once the receiver is destroyed nothing is
// delivered and `apply` (which may hold the receiver's `this`) never runs.
// `work` must not touch the receiver: it reads only what it captured.
template <class Work, class Apply>
void runInBackground(QThreadPool& pool, QObject* receiver, Work work, Apply apply) {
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
    pool.start([promise, job] {
        promise->start();
        promise->addResult(Result::capture(*job));
        promise->finish();
    });
}

// The same on the worker pool of `priority`.
template <class Work, class Apply>
void runInBackground(TaskPriority priority, QObject* receiver, Work work, Apply apply) {
    runInBackground(WorkerPools::pool(priority), receiver, std::move(work), std::move(apply));
}

// Runs a call that may hang (statvfs of a network file system whose server
// is gone) on a thread of its own and waits at most `timeout` for its answer:
// nothing when it takes longer. The thread is left behind to finish, or not.
// Call it from a worker, never from the main thread.
template <class Call>
auto answerWithin(Call call, std::chrono::milliseconds timeout) -> std::optional<std::invoke_result_t<Call&>> {
    using Answer = std::invoke_result_t<Call&>;
    std::packaged_task<Answer()> task(std::move(call));
    std::future<Answer> answer = task.get_future();
    std::thread(std::move(task)).detach();
    if (answer.wait_for(timeout) != std::future_status::ready) {
        return std::nullopt;
    }
    return answer.get();
}

// Lets go of a value on a utility thread: a scan tree of millions of nodes
// takes time to free, which the main thread should not spend.
template <class T>
void releaseInBackground(T value) {
    auto held = std::make_shared<T>(std::move(value));
    WorkerPools::pool(TaskPriority::utility).start([held]() mutable { held.reset(); });
}

} // namespace dustmere::app
