#include "core/ScanProgressPump.h"

#include "core/BackgroundTask.h"

#include "scan/LiveScanTree.h"

namespace dustmere::app {

ScanProgressPump::ScanProgressPump(std::shared_ptr<const ScanProgress> progress, std::string rootPath,
                                   std::optional<std::string> rootName, Sink sink, QObject* parent)
    : QObject(parent), progress_(std::move(progress)), rootPath_(std::move(rootPath)), rootName_(std::move(rootName)),
      sink_(std::move(sink)) {
    timer_.setInterval(tickInterval);
    connect(&timer_, &QTimer::timeout, this, &ScanProgressPump::tick);
}

void ScanProgressPump::start() {
    timer_.start();
    tick();
}

void ScanProgressPump::stop() { timer_.stop(); }

void ScanProgressPump::tick() {
    sink_.copySnapshot(progress_->snapshot());
    // Only the version is read here; the sizes are copied by the rebuild, off
    // the main thread, so a tick stays cheap however many folders there are.
    // While one rebuild runs no other starts: the throttle sees the version
    // again at the next tick.
    if (!rebuilding_ && throttle_.shouldRefresh(progress_->liveVersion(), LiveRefreshThrottle::Clock::now())) {
        rebuild();
    }
}

void ScanProgressPump::rebuild() {
    rebuilding_ = true;
    runInBackground(
        TaskPriority::userInitiated, this,
        [progress = progress_, root = rootPath_, name = rootName_] {
            const ScanProgress::LiveSizes live = progress->liveSizes();
            return LiveScanTree::build(root, name ? std::optional<std::string_view>(*name) : std::nullopt, live.sizes);
        },
        [this](TaskResult<FileNode::Ptr> built) {
            rebuilding_ = false;
            if (!built.hasValue()) {
                return;
            }
            if (!isRunning()) {
                releaseInBackground(std::move(built.value()));
                return;
            }
            if (!sink_.showLiveTree(std::move(built.value()))) {
                stop();
            }
        });
}

} // namespace dustmere::app
