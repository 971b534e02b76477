#pragma once

#include "scan/FileNode.h"
#include "scan/LiveRefreshThrottle.h"
#include "scan/LiveScanTree.h"
#include "scan/ScanProgress.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace dustmere::app {

// Carries one running scan's progress to the screen: every tick it copies the
// counters, and when the live sizes changed and a quarter second has passed
// since the last rebuild, it builds a new partial tree off the main thread.
//
// A rebuild takes only the live sizes that changed since the last one into
// a table that lasts as long as the pump, and builds the new tree from it.
// The progress is read on a worker too: its lock is also held while a
// rebuild takes the changes, and the main thread must never wait for that.
// A tick whose read has not come back yet is skipped.
//
// One pump serves one scan. Its owner destroys it when the scan ends or is
// cancelled, and then nothing more is delivered: a rebuild still running is
// dropped with the pump.
class ScanProgressPump : public QObject {
    Q_OBJECT

public:
    struct Sink {
        std::function<void(const ScanProgress::Snapshot&)> copySnapshot;
        // Gives false when the tree can no longer be shown; the pump stops.
        std::function<bool(FileNode::Ptr tree)> showLiveTree;
    };

    static constexpr std::chrono::milliseconds tickInterval{100};
    static constexpr double rebuildInterval = 0.25;

    ScanProgressPump(std::shared_ptr<ScanProgress> progress, std::string rootPath,
                     std::optional<std::string> rootName, Sink sink, QObject* parent = nullptr);

    // Ticks now and then every tickInterval.
    void start();
    void stop();
    bool isRunning() const { return timer_.isActive(); }

    // One round: the counters, and a rebuild when one is due.
    void tick();

private:
    struct Reading {
        ScanProgress::Snapshot snapshot;
        int64_t liveVersion = 0;
    };

    void apply(const Reading& reading);
    void rebuild();

    std::shared_ptr<ScanProgress> progress_; // written by the scanner, read here under its lock
    // Used by one rebuild at a time, on its worker.
    std::shared_ptr<LiveScanTree::Table> liveTable_ = std::make_shared<LiveScanTree::Table>();
    std::string rootPath_;
    std::optional<std::string> rootName_;
    Sink sink_;
    QTimer timer_;
    LiveRefreshThrottle throttle_{rebuildInterval, std::nullopt, -1};
    bool reading_ = false;
    bool rebuilding_ = false;
};

} // namespace dustmere::app
