// The scan lifecycle of the application model: choosing, running, finishing,
// cancelling, repeating and forgetting the disk-map scan.
#include "core/AppModel.h"

#include "core/ExclusionStore.h"
#include "core/FolderPanel.h"
#include "core/PathUrl.h"
#include "core/ScanProgressModel.h"
#include "core/ScanProgressPump.h"
#include "core/TextTables.h"

#include "base/CancellationError.h"
#include "base/Paths.h"
#include "scan/DiskScanner.h"

#include <chrono>
#include <system_error>

namespace dustmere::app {
namespace {

// The name shown for a scanned folder when the caller gives none.
QString displayNameForPath(const std::string& path) { return displayString(lastPathComponent(path)); }

// The error's own words, without the library's decoration around them.
QString describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::system_error& failure) {
        return QString::fromStdString(failure.code().message());
    } catch (const std::exception& failure) {
        return QString::fromStdString(failure.what());
    } catch (...) {
        return AppModel::tr("An unknown error occurred.");
    }
}

bool isCancellation(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

void AppModel::chooseFolder() {
    FolderPanel::shared().ask({.prompt = tr("Scan"), .message = tr("Choose a folder or volume to scan")}, this,
                              [this](const QList<QUrl>& folders) {
                                  if (std::optional<std::string> path = localPath(folders.front())) {
                                      startScan(*path, std::nullopt, true);
                                  }
                              });
}

bool AppModel::isVolumeRoot(const std::string& path) const {
    return DiskScanner::isVolumeRoot(path, services_.mounts());
}

ScanOptions AppModel::scanOptions(const std::string& root) const {
    ScanOptions options = ScanOptions::forVolume(root);
    ExclusionStore& exclusions = services_.exclusions ? *services_.exclusions : ExclusionStore::shared();
    options.exclusions = ExclusionMatcher(exclusions.list().enabledRules());
    options.recordLiveSizes = true;
    options.smallFileFolding = isVolumeRoot(root) ? SmallFileFolding{volumeFoldingSize, volumeFoldingCount}
                                                  : SmallFileFolding{folderFoldingSize, folderFoldingCount};
    return options;
}

void AppModel::startScan(const QUrl& url, const QString& name, bool showMap) {
    if (std::optional<std::string> path = localPath(url)) {
        startScan(*path, name.isEmpty() ? std::nullopt : std::optional<QString>(name), showMap);
    }
}

void AppModel::startScan(const std::string& path, std::optional<QString> name, bool showMap) {
    cancelScan();
    const std::string root = normalizePath(path);
    auto progress = std::make_shared<ScanProgress>();
    // Every write this scan makes later checks that its ticket is still the
    // current one: a cancelled or replaced scan writes nothing.
    const TaskSlot::Ticket ticket = scanTask_.begin();
    scannerFinished_ = std::make_shared<std::atomic<bool>>(false);
    // The scanner starts before the state below changes: the scanning
    // screen those changes make costs the main thread tens of milliseconds,
    // which the scan no longer waits for. Its end reaches this thread through
    // the event loop, so never before that state is set.
    runScan(ticket, root, progress);

    if (showMap) {
        setSection(Section::diskMap);
    }
    setScanRoot(root);
    setScanRootName(name ? *name : displayNameForPath(root));
    setFullDiskAccessDismissed(false);
    scanProgress_->update({});
    // The phase changes before the results are let go: a Rescan goes from
    // the results screen straight to the scanning screen, rather than by a
    // start screen made and taken down again on the way.
    setPhase(Phase::scanning);
    setResult(std::nullopt);
    setCurrent(nullptr);
    setLiveTree(nullptr);
    setRootVolume(std::nullopt);
    setHeatEnabled(false);
    setAccessAdvice(FullDiskAccessAdvisor::Advice::none());
    setMapIsStale(false);
    history_->beginScan();
    startRootVolumeRead(root);
    startProgressPump(ticket, progress, root);
}

void AppModel::runScan(const TaskSlot::Ticket& ticket, const std::string& root,
                       std::shared_ptr<ScanProgress> progress) {
    const ScanOptions options = scanOptions(root);
    // The summary for the history and the advice about unreadable folders
    // are worked out on the scan's worker as soon as the tree is there: the
    // scan's end reaches the main thread once, with all it shows.
    runInBackground(
        TaskPriority::userInitiated, this,
        [scan = services_.scan, root, options, progress, stop = ticket.stop, home = services_.home,
         finished = scannerFinished_] {
            ScanResult result = scan(root, options, *progress, stop);
            finished->store(true);
            ScanSummary summary = ScanSummary::build(*result.root, std::nullopt, std::chrono::system_clock::now(),
                                                     ScanSummary::defaultMaxDepth, ScanSummary::defaultMinFolderSize,
                                                     ScanSummary::defaultMaxFolders, options.exclusions);
            const FullDiskAccessAdvisor::Advice advice =
                result.errorCount <= 0 ? FullDiskAccessAdvisor::Advice::none()
                                       : FullDiskAccessAdvisor::advice(result.errorCount, result.errorPaths,
                                                                       FullDiskAccessAdvisor::probeProtectedFolders(home),
                                                                       home);
            return FinishedScan{std::move(result), std::move(summary), advice};
        },
        [this, ticket, root, progress](TaskResult<FinishedScan> outcome) {
            scanEnded(ticket, root, progress, std::move(outcome));
        });
}

void AppModel::startProgressPump(const TaskSlot::Ticket& ticket, std::shared_ptr<ScanProgress> progress,
                                 const std::string& root) {
    ScanProgressPump::Sink sink{
        .copySnapshot =
            [this, ticket](const ScanProgress::Snapshot& snapshot) {
                if (scanTask_.isCurrent(ticket)) {
                    scanProgress_->update(snapshot);
                }
            },
        .showLiveTree =
            [this, ticket](FileNode::Ptr tree) {
                if (!scanTask_.isCurrent(ticket) || phase_ != Phase::scanning) {
                    releaseInBackground(std::move(tree));
                    return false;
                }
                setLiveTree(std::move(tree));
                ++liveVersion_;
                emit liveVersionChanged();
                return true;
            },
    };
    pump_ = std::make_unique<ScanProgressPump>(std::move(progress), root, scanRootName_.toStdString(),
                                               std::move(sink));
    pump_->start();
}

void AppModel::stopProgressPump() {
    if (pump_) {
        pump_->stop();
        pump_.reset();
    }
}

void AppModel::scanEnded(const TaskSlot::Ticket& ticket, const std::string& root,
                         std::shared_ptr<const ScanProgress> progress, TaskResult<FinishedScan> outcome) {
    if (!scanTask_.isCurrent(ticket)) {
        // Cancelled or replaced meanwhile: its canceller has set the state.
        if (outcome.hasValue()) {
            releaseInBackground(std::move(outcome.value().result));
        }
        return;
    }
    if (!outcome.hasValue()) {
        scanFailed(ticket, root, outcome.error());
        return;
    }
    FinishedScan& done = outcome.value();
    publishScan(ticket, progress, std::move(done.result), done.advice, std::move(done.summary));
}

void AppModel::scanFailed(const TaskSlot::Ticket& ticket, const std::string& root, std::exception_ptr error) {
    scanTask_.finish(ticket);
    stopProgressPump();
    refocus_.reset();
    if (isCancellation(error)) {
        return;
    }
    // The live tree belongs to the scanning phase only.
    setLiveTree(nullptr);
    setPhase(Phase::start);
    setAlertMessage(tr("Couldn't scan “%1”: %2").arg(displayString(lastPathComponent(root)), describe(error)));
}

void AppModel::publishScan(const TaskSlot::Ticket& ticket, std::shared_ptr<const ScanProgress> progress,
                           ScanResult result, FullDiskAccessAdvisor::Advice advice, ScanSummary summary) {
    scanTask_.finish(ticket);
    stopProgressPump();
    setAccessAdvice(advice);
    scanProgress_->update(progress->snapshot());
    setLiveTree(nullptr);
    FileNode::Ptr shown = refocusedFolder(ticket, result);
    setResult(std::move(result));
    setCurrent(std::move(shown));
    bumpTreeVersion();
    emit resultsAboutToShow();
    setPhase(Phase::results);
    history_->record(std::move(summary));
}

FileNode::Ptr AppModel::refocusedFolder(const TaskSlot::Ticket& ticket, const ScanResult& result) {
    std::optional<Refocus> refocus = std::exchange(refocus_, std::nullopt);
    if (refocus && refocus->generation == ticket.generation && scanRoot_ == refocus->root) {
        if (FileNode::Ptr folder = result.root->descendant(refocus->folder)) {
            return folder;
        }
    }
    return result.root;
}

void AppModel::cancelScan() {
    scanTask_.cancel();
    stopProgressPump();
    refocus_.reset();
    setLiveTree(nullptr);
    if (phase_ == Phase::scanning) {
        setPhase(result_ ? Phase::results : Phase::start);
    }
}

void AppModel::rescan() {
    if (!scanRoot_) {
        return;
    }
    const std::string root = *scanRoot_;
    std::optional<std::string> shownFolder = current_ ? std::optional<std::string>(current_->url()) : std::nullopt;
    const QString name = scanRootName_;
    startScan(root, name, section_ == Section::diskMap);
    if (shownFolder && scanTask_.isActive()) {
        refocus_ = Refocus{scanTask_.generation(), normalizePath(root), std::move(*shownFolder)};
    }
}

void AppModel::newScan() {
    if (trashProgress_) {
        return;
    }
    if (phase_ == Phase::scanning) {
        cancelScan();
    }
    setSection(Section::diskMap);
    if (phase_ == Phase::results) {
        setPhase(Phase::start);
    }
}

void AppModel::showResults() {
    if (phase_ == Phase::start && result_ && current_) {
        setSection(Section::diskMap);
        setPhase(Phase::results);
    }
}

void AppModel::resetScan() {
    cancelScan();
    history_->beginScan();
    setResult(std::nullopt);
    setCurrent(nullptr);
    setScanRoot(std::nullopt);
    setPhase(Phase::start);
}

void AppModel::startRootVolumeRead(const std::string& root) {
    rootVolumeRead_.run(
        TaskPriority::utility, this, [read = services_.readVolumeUsage, root](std::stop_token) { return read(root); },
        [this, root](TaskResult<std::optional<VolumeUsage>> usage) {
            // A read for a root that is no longer the scanned one is stale.
            if (scanRoot_ != root) {
                return;
            }
            setRootVolume(usage.hasValue() ? usage.value() : std::nullopt);
        });
}

QString AppModel::displayName(const FileNode::Ptr& node) const {
    if (!node) {
        return {};
    }
    if (!node->parent() && result_ && node == result_->root) {
        return scanRootName_;
    }
    return displayString(node->name());
}

std::optional<QString> AppModel::adminFoldersNote() const {
    if (accessAdvice_.kind != FullDiskAccessAdvisor::Advice::Kind::needsAdministrator || accessAdvice_.count < 1) {
        return std::nullopt;
    }
    return localizedText("%lld system folders need administrator access", {int64_t{accessAdvice_.count}});
}

} // namespace dustmere::app
