/*
 * Runs work in one TBB arena of fixed width and keeps a count of reserved walker tasks. runAll
 * enters the arena through execute before it makes its task group, so that its jobs run there and
 * not in the caller's arena. The reservation count starts no task itself; it only tells a walker
 * whether it may.
 */
#include "scan/MeasurementPool.h"

#include <oneapi/tbb/info.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include <algorithm>

namespace dustmere {

struct MeasurementPool::Arena {
    tbb::task_arena arena;
};

MeasurementPool::MeasurementPool(int width)
    : width_(std::max(width, 1)), arena_(std::make_unique<Arena>(Arena{tbb::task_arena(width_)})) {}

// Defined here because unique_ptr needs the complete Arena to delete it.
MeasurementPool::~MeasurementPool() = default;

int MeasurementPool::defaultWidth() { return std::clamp(tbb::info::default_concurrency(), 2, 16); }

void MeasurementPool::execute(const std::function<void()>& work) { arena_->arena.execute(work); }

void MeasurementPool::runAll(std::vector<std::function<void()>> jobs) {
    execute([&] {
        tbb::task_group group;
        for (std::function<void()>& job : jobs) {
            group.run(std::move(job));
        }
        group.wait();
    });
}

bool MeasurementPool::tryReserveTask() {
    // Twice the width: a thread that finishes a walk finds the next one waiting.
    const int limit = 2 * width_;
    int reserved = reservedTasks_.load(std::memory_order_relaxed);
    while (reserved < limit) {
        // A failed exchange, even a spurious one, loads the current count into `reserved`, so the
        // limit is tested again.
        if (reservedTasks_.compare_exchange_weak(reserved, reserved + 1, std::memory_order_relaxed)) {
            return true;
        }
    }
    return false;
}

// Must follow each successful tryReserveTask exactly once, or the room shrinks for good.
void MeasurementPool::releaseTask() { reservedTasks_.fetch_sub(1, std::memory_order_relaxed); }

} // namespace dustmere
