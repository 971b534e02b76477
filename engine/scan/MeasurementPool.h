#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace dustmere {

// The threads that folder measurements share. A screen starts many at once
// (one per catalog row, one per item of a row); all of them run inside one
// pool, so together they never use more than `width` threads, however many
// are started and however far each fans out. Whoever starts a batch of
// measurements makes one pool and hands it to every walker of the batch.
class MeasurementPool {
public:
    explicit MeasurementPool(int width = defaultWidth());
    ~MeasurementPool();
    MeasurementPool(const MeasurementPool&) = delete;
    MeasurementPool& operator=(const MeasurementPool&) = delete;

    int width() const { return width_; }
    // The processors this process may run on, 2 to 16.
    static int defaultWidth();

    // Runs `work` on the pool: the calling thread joins the pool while one of
    // its places is free, else hands the work over and waits. Called from a
    // thread of the pool, it simply runs `work`.
    void execute(const std::function<void()>& work);

    // Runs every job, at most `width` at a time, and returns once all have
    // ended. Jobs may start further jobs and measurements in the same pool.
    // A job must not throw.
    void runAll(std::vector<std::function<void()>> jobs);

    // Room for a subfolder walk of its own: a walker that finds a subfolder
    // takes a place before it starts a task for it, and walks it itself when
    // there is none. This bounds the tasks (each holding an open folder)
    // that wait for a thread.
    bool tryReserveTask();
    void releaseTask();

private:
    struct Arena;
    int width_;
    std::unique_ptr<Arena> arena_;
    std::atomic<int> reservedTasks_{0}; // tasks started by walkers and not yet ended
};

} // namespace dustmere
