#pragma once

#include <chrono>

class QThreadPool;

namespace dustmere {
class MeasurementPool;
}

namespace dustmere::app {

// How urgent a piece of background work is: what the user waits for (a scan,
// a move to the Trash) or side information (a volume's capacity, a listing).
enum class TaskPriority { userInitiated, utility };

// The two worker pools that every model's long work runs on, one per
// priority. The main thread never waits for them.
class WorkerPools {
public:
    static QThreadPool& pool(TaskPriority priority);
    // The threads every folder measurement of the screens shares (Quick
    // Clean's rules, the developer junk rows, …): however many run at once,
    // together they never walk with more than its width.
    static MeasurementPool& measurements();

    // Gives running work up to `timeout` to finish; true when both pools are
    // idle. The application calls it once as it ends, after cancelling its
    // work. The pools themselves are never destroyed, so a task stuck in a
    // hung network mount cannot hold up the end of the process.
    static bool waitForIdle(std::chrono::milliseconds timeout);
};

} // namespace dustmere::app
