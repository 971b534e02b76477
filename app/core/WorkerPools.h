#pragma once

#include <chrono>

class QThreadPool;

namespace dustmere::app {

// How urgent a piece of background work is: what the user waits for (a scan,
// a move to the Trash) or side information (a volume's capacity, a listing).
enum class TaskPriority { userInitiated, utility };

// The two worker pools that every model's long work runs on, one per
// priority. The main thread never waits for them.
class WorkerPools {
public:
    static QThreadPool& pool(TaskPriority priority);

    // Gives running work up to `timeout` to finish; true when both pools are
    // idle. The application calls it once as it ends, after cancelling its
    // work. The pools themselves are never destroyed, so a task stuck in a
    // hung network mount cannot hold up the end of the process.
    static bool waitForIdle(std::chrono::milliseconds timeout);
};

} // namespace dustmere::app
