/*
 * Drives two kinds of background job from a timer: a short read of the progress and, when the
 * throttle agrees, a rebuild of the partial tree. Each result returns through a callback that
 * passes it to the sink. The flags reading_ and rebuilding_ allow one job of each kind at a time,
 * and a result that arrives after a stop is not shown.
 */
#include "core/ScanProgressPump.h"

#include "core/BackgroundTask.h"

namespace dustmere::app {

ScanProgressPump::ScanProgressPump(std::shared_ptr<ScanProgress> progress, std::string rootPath,
                                   std::optional<std::string> rootName, Sink sink, QObject* parent)
    : QObject(parent), progress_(std::move(progress)), rootPath_(std::move(rootPath)), rootName_(std::move(rootName)),
      sink_(std::move(sink)) {
    timer_.setInterval(tickInterval);
    connect(&timer_, &QTimer::timeout, this, &ScanProgressPump::tick);
}

void ScanProgressPump::start() {
    timer_.start();
    // The timer first fires after a full interval, so the first round is run directly.
    tick();
}

void ScanProgressPump::stop() { timer_.stop(); }

void ScanProgressPump::tick() {
    if (reading_) {
        return;
    }
    reading_ = true;
    // Only the version of the live sizes is read here; the sizes themselves
    // are copied by the rebuild.
    runInBackground(
        TaskPriority::userInitiated, this,
        [progress = progress_] { return Reading{progress->snapshot(), progress->liveVersion()}; },
        [this](TaskResult<Reading> reading) {
            // Cleared ahead of the checks; otherwise a failed read, or one that ends after stop(),
            // would block all later ticks.
            reading_ = false;
            if (isRunning() && reading.hasValue()) {
                apply(reading.value());
            }
        });
}

void ScanProgressPump::apply(const Reading& reading) {
    sink_.copySnapshot(reading.snapshot);
    // While one rebuild runs no other starts: the throttle sees the version
    // again at the next tick.
    if (!rebuilding_ && throttle_.shouldRefresh(reading.liveVersion, LiveRefreshThrottle::Clock::now())) {
        rebuild();
    }
}

void ScanProgressPump::rebuild() {
    // The worker changes liveTable_ without a lock in this code, so this flag is what keeps two
    // rebuilds from using the table at once. It is cleared in the callback even when the rebuild
    // failed.
    rebuilding_ = true;
    runInBackground(
        TaskPriority::userInitiated, this,
        [progress = progress_, table = liveTable_, root = rootPath_, name = rootName_] {
            table->apply(progress->takeLiveChanges());
            return table->build(root, name ? std::optional<std::string_view>(*name) : std::nullopt);
        },
        [this](TaskResult<FileNode::Ptr> built) {
            rebuilding_ = false;
            if (!built.hasValue()) {
                return;
            }
            if (!isRunning()) {
                // Dropping the tree here could free all its nodes on this thread, so it is handed
                // over for release instead.
                releaseInBackground(std::move(built.value()));
                return;
            }
            if (!sink_.showLiveTree(std::move(built.value()))) {
                stop();
            }
        });
}

} // namespace dustmere::app
