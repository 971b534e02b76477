// oneTBB first: Qt defines `emit` as a macro, which TBB uses as a name.
#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/task_arena.h>

#include "map/PaintThreads.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <vector>

namespace dustmere::app {
namespace {

// The threads a loop spreads over, threads of Qt's global pool started as a
// loop first needs them. Between loops they sleep: a loop wakes as many as
// it has room for, and each goes back to sleep when no index is left.
class PaintThreads {
public:
    PaintThreads() = default;
    PaintThreads(const PaintThreads&) = delete;
    PaintThreads& operator=(const PaintThreads&) = delete;
    ~PaintThreads() { end(); }

    // False, having called nothing, when another loop has the threads. The
    // threads take the indices left from the lowest up; with `callerFrom`
    // above 0 the calling thread takes them from the highest down, none
    // below `callerFrom`: with none left to it, it only waits.
    bool run(int count, int width, const std::function<void(int)>& body, int callerFrom = 0) {
        const bool callerWorks = callerFrom < count;
        if (busy_.exchange(true)) {
            return false;
        }
        const Release loop{busy_};
        if (ended_) {
            return false;
        }
        const int helpers = std::min(width, count) - (callerWorks ? 1 : 0);
        if (!startHelpers(helpers)) {
            return false;
        }
        body_ = &body;
        count_ = count;
        callerFrom_ = callerFrom;
        left_.store(indices(0, count));
        done_.store(0);
        error_ = nullptr;
        seats_.store(helpers);
        open_.store(true);
        wake_.fetch_add(1);
        wakeSleepers(wake_, helpers);
        if (callerWorks) {
            work(callerFrom > 0);
        }
        // The helper that ends the last index wakes this thread if it sleeps.
        for (uint32_t done = done_.load(); done < static_cast<uint32_t>(count); done = done_.load()) {
            callerSleeps_.store(true);
            if (done_.load() == done) {
                sleepWhile(done_, done);
            }
            callerSleeps_.store(false);
        }
        // A helper that comes in after this sees the loop closed and leaves
        // it as it found it; one already in is waited for.
        open_.store(false);
        for (int active = active_.load(); active != 0; active = active_.load()) {
            active_.wait(active);
        }
        body_ = nullptr;
        if (error_) {
            std::rethrow_exception(std::exchange(error_, nullptr));
        }
        return true;
    }

    // The helpers leave Qt's pool, the loops after this run on their calling threads.
    void end() {
        while (busy_.exchange(true)) {
            busy_.wait(true);
        }
        const Release loop{busy_};
        if (ended_) {
            return;
        }
        ended_ = true;
        ending_.store(true);
        wake_.fetch_add(1);
        wakeSleepers(wake_);
        for (uint32_t present = present_.load(); present != 0; present = present_.load()) {
            sleepWhile(present_, present);
        }
        if (QThreadPool* const pool = QThreadPool::globalInstance(); pool && started_ > 0) {
            pool->setMaxThreadCount(pool->maxThreadCount() - started_);
            // They drew text, which keeps Qt's per-thread font data: their
            // threads end now, while the application can still free it.
            pool->waitForDone();
        }
    }

private:
    struct Release {
        std::atomic<bool>& busy;
        ~Release() {
            busy.store(false);
            busy.notify_all();
        }
    };

    // Runs `helpers` threads of Qt's global pool, each with a place of its
    // own there (the pool grows by one for each: its other users keep
    // theirs), and waits until they are in: a loop then never waits for a
    // thread the pool has not started. False when there is no pool.
    bool startHelpers(int helpers) {
        if (started_ >= helpers) {
            return true;
        }
        QThreadPool* const pool = QThreadPool::globalInstance();
        if (!pool) {
            return false;
        }
        pool->setMaxThreadCount(pool->maxThreadCount() + (helpers - started_));
        for (; started_ < helpers; ++started_) {
            pool->start([this] { serve(); });
        }
        for (uint32_t present = present_.load(); present < static_cast<uint32_t>(started_); present = present_.load()) {
            sleepWhile(present_, present);
        }
        return true;
    }

    void serve() {
        uint32_t seen = wake_.load();
        present_.fetch_add(1);
        wakeSleepers(present_);
        for (;;) {
            while (wake_.load() == seen) {
                sleepWhile(wake_, seen);
            }
            seen = wake_.load();
            if (ending_.load()) {
                break;
            }
            active_.fetch_add(1);
            if (open_.load() && seats_.fetch_sub(1) > 0) {
                work(false);
            }
            if (active_.fetch_sub(1) == 1) {
                active_.notify_all();
            }
        }
        present_.fetch_sub(1);
        wakeSleepers(present_);
    }

    // The indices left, from `first` to before `end`, in one word: taken
    // from either end by one exchange.
    static uint64_t indices(uint32_t first, uint32_t end) { return uint64_t(end) << 32 | first; }

    // The lowest index left, or the highest one left to the caller, or −1.
    int take(bool highest) {
        uint64_t left = left_.load();
        for (;;) {
            const auto first = static_cast<uint32_t>(left);
            const auto end = static_cast<uint32_t>(left >> 32);
            if (first >= end || (highest && end - 1 < static_cast<uint32_t>(callerFrom_))) {
                return -1;
            }
            const uint64_t rest = highest ? indices(first, end - 1) : indices(first + 1, end);
            if (left_.compare_exchange_weak(left, rest)) {
                return static_cast<int>(highest ? end - 1 : first);
            }
        }
    }

    void work(bool highest) {
        for (int index = take(highest); index >= 0; index = take(highest)) {
            try {
                (*body_)(index);
            } catch (...) {
                const std::lock_guard<std::mutex> first(errorLock_);
                if (!error_) {
                    error_ = std::current_exception();
                }
            }
            if (done_.fetch_add(1) + 1 == static_cast<uint32_t>(count_) && callerSleeps_.load()) {
                wakeSleepers(done_, 1);
            }
        }
    }

    std::atomic<bool> busy_{false}; // while a loop runs
    bool ended_ = false;
    int started_ = 0;                  // helpers asked of Qt's pool
    std::atomic<uint32_t> present_{0}; // helpers in it, serving loops
    // The loop running, written before it opens.
    const std::function<void(int)>* body_ = nullptr;
    int count_ = 0;
    int callerFrom_ = 0;
    std::atomic<uint64_t> left_{0};
    std::atomic<uint32_t> done_{0};
    std::atomic<bool> callerSleeps_{false}; // the loop's calling thread, waiting for the last index
    std::atomic<int> seats_{0}; // helpers the loop has room for still
    std::atomic<bool> open_{false};
    std::atomic<int> active_{0}; // helpers between waking and sleeping again
    std::atomic<uint32_t> wake_{0};
    std::atomic<bool> ending_{false};
    std::mutex errorLock_;
    std::exception_ptr error_;
};

PaintThreads& paintThreads() {
    // Qt's pool first, so that it is still there when these end.
    [[maybe_unused]] static QThreadPool* const pool = QThreadPool::globalInstance();
    static PaintThreads threads;
    // They draw text, which keeps Qt's per-thread font data: they end as
    // the application object goes, while that data can still be freed.
    [[maybe_unused]] static const bool registered = [] {
        qAddPostRoutine([] { paintThreads().end(); });
        return true;
    }();
    return threads;
}

// As many as the calling task arena holds: a paint run in an arena of one
// or two (a live map's, an animation's) keeps to it.
int arenaWidth() {
    const auto allowed = tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism);
    return std::max(1, static_cast<int>(std::min<size_t>(
                           static_cast<size_t>(std::max(tbb::this_task_arena::max_concurrency(), 1)), allowed)));
}

bool inQtPool() {
    const QThreadPool* const pool = QThreadPool::globalInstance();
    return pool && pool->contains(QThread::currentThread());
}

void forEachIndex(int count, const std::function<void(int)>& body, int callerFrom) {
    if (count <= 0) {
        return;
    }
    const int width = arenaWidth();
    if (width > 1 && count > 1 && paintThreads().run(count, width, body, callerFrom)) {
        return;
    }
    for (int index = 0; index < count; ++index) {
        body(index);
    }
}

} // namespace

void sleepWhile(const std::atomic<uint32_t>& word, uint32_t value) {
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));
    syscall(SYS_futex, reinterpret_cast<const uint32_t*>(&word), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}

void wakeSleepers(const std::atomic<uint32_t>& word, int count) {
    syscall(SYS_futex, reinterpret_cast<const uint32_t*>(&word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

void onPaintThread(const std::function<void()>& body) {
    const std::function<void(int)> once = [&body](int) { body(); };
    if (!paintThreads().run(1, 1, once, 1)) {
        body();
    }
}

void forEachOnPaintThreads(int count, const std::function<void(int)>& body) {
    forEachIndex(count, body, 0);
}

void forEachOnPaintThreadsPaintersFirst(int count, int painterCount, const std::function<void(int)>& body) {
    forEachIndex(count, body, inQtPool() ? 0 : painterCount);
}

} // namespace dustmere::app
