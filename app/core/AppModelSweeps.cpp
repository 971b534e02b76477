// What follows a move to the Trash: the tree and the Collector lose the moved
// items, the sweep is kept for undo and logged, the outcome is published; and
// sweeps are put back, asking first about items that cannot be checked.
#include "core/AppModel.h"
#include "core/AppEvents.h"

#include "core/PathUrl.h"
#include "core/TextTables.h"

#include "base/Paths.h"
#include "trash/TrashBin.h"

#include <algorithm>
#include <chrono>
#include <set>

namespace dustmere::app {
namespace {

TimePoint now() { return std::chrono::system_clock::now(); }

// Keeps the newest `limit` sweeps (the list is oldest first).
void keepNewest(std::vector<SweepRecord>& sweeps, size_t limit) {
    if (sweeps.size() > limit) {
        sweeps.erase(sweeps.begin(), sweeps.end() - static_cast<std::ptrdiff_t>(limit));
    }
}

// The report of a put back that broke off with an error of the program's
// own: nothing is known to have come back, and each entry stays to try again.
RestoreReport brokenPutBack(const SweepRecord& sweep) {
    RestoreReport report;
    for (const SweepRecord::Entry& entry : sweep.entries) {
        report.failures.push_back({entry.original, std::string(BatchTrasher::unexpectedErrorMessage)});
    }
    return report;
}

} // namespace

void AppModel::finishTrash(const TrashReport& report, const TrashRequest& request) {
    endTrashRun();
    // Before the Collector changes: whether the items were Smart Scan's.
    const CleanupSource source = historySource(request);
    pruneSweptNodes(report.movedURLs());
    if (request.fromCollector && report.failures.empty() && report.skipped == 0) {
        CollectorBin emptied = *collector_;
        emptied.removeAll();
        setCollector(std::move(emptied));
        collectorFingerprints_.clear();
        collectorIdentities_.clear();
        collectorHidingExcluded_.clear();
    }
    const int64_t movedBytes = report.movedBytes();
    const int movedCount = static_cast<int>(report.moved.size());
    if (request.celebrates && movedBytes > 0) {
        Celebration celebration;
        celebration.freed = movedBytes;
        celebration.count = movedCount;
        setCelebration(celebration);
    }
    QStringList lines = failureLines(report.failures);
    if (report.skipped > 0) {
        lines << localizedText("%lld not moved (cancelled)", {int64_t{report.skipped}});
    }
    SweepRecord sweep{Uuid::random(), now(), report.sweepEntries()};
    recordSweep(sweep);

    TrashOutcome outcome;
    outcome.kind = TrashOutcome::Kind::swept;
    outcome.freed = movedBytes;
    outcome.movedCount = movedCount;
    outcome.failures = lines;
    if (!sweep.isEmpty()) {
        outcome.sweepID = sweep.id;
    }
    // The record shares the sweep's identifier, so that the history can hand
    // the same sweep back.
    CleanupRecord record = CleanupRecord::fromTrashReport(sweep.id, now(), source, report, request.historyLeadEntries);
    if (!record.entries.empty() && cleanupLog()) {
        outcome.logID = cleanupLog()->record(std::move(record));
    }
    setLastOutcome(std::move(outcome));
    if (request.onFinish) {
        request.onFinish(report);
    }
    if (!report.moved.empty()) {
        refreshTrashSummary();
    }
}

CleanupSource AppModel::historySource(const TrashRequest& request) const {
    if (request.source) {
        return *request.source;
    }
    if (request.fromCollector) {
        return CleanupSource::collector;
    }
    if (request.celebrates) {
        std::set<std::string> smartScanPaths;
        for (const CollectorBin::Entry& entry : collector_->entries()) {
            if (entry.origin == SmartScanPlan::origin) {
                smartScanPaths.insert(normalizePath(entry.url));
            }
        }
        const bool allSmartScan = std::all_of(request.items.begin(), request.items.end(), [&](const TrashItem& item) {
            return smartScanPaths.contains(normalizePath(item.url));
        });
        if (!smartScanPaths.empty() && allSmartScan) {
            return CleanupSource::smartScan;
        }
    }
    switch (section_) {
    case Section::quickClean: return CleanupSource::quickClean;
    case Section::duplicates: return CleanupSource::duplicates;
    case Section::largeFiles: return CleanupSource::largeFiles;
    case Section::uninstaller: return CleanupSource::uninstaller;
    case Section::developerJunk: return CleanupSource::developerJunk;
    case Section::diskMap:
    case Section::changes:
    case Section::systemData:
    case Section::libraries:
    case Section::downloads: break;
    }
    return CleanupSource::diskMap;
}

void AppModel::pruneSweptNodes(const std::vector<std::string>& paths) {
    if (paths.empty()) {
        return;
    }
    CollectorBin collector = *collector_;
    std::vector<FileNode::Ptr> swept;
    for (const std::string& moved : paths) {
        const std::string path = normalizePath(moved);
        if (result_) {
            if (FileNode::Ptr node = result_->root->descendant(path)) {
                swept.push_back(std::move(node));
            }
        }
        collector.remove(path);
        forgetCollected(path);
    }
    removeSweptNodes(swept);
    setCollector(std::move(collector));
    bumpTreeVersion();
}

void AppModel::removeSweptNode(const FileNode::Ptr& node) { removeSweptNodes({node}); }

void AppModel::removeSweptNodes(const std::vector<FileNode::Ptr>& nodes) {
    if (!result_) {
        return;
    }
    for (const FileNode::Ptr& node : nodes) {
        if (node == result_->root) {
            resetScan(); // the scanned folder itself went: back to the start screen
            return;
        }
        // Compared by path within the one tree: the folder on show is the
        // node or lies inside it.
        if (node && current_ && isSameOrInside(current_->url(), node->url())) {
            setCurrent(node->parent());
        }
    }
    // One removal for the whole sweep: readers walking the tree meanwhile see
    // each folder's list before it or after it.
    FileNode::removeFromParents(nodes);
}

void AppModel::recordSweep(SweepRecord sweep) {
    if (sweep.isEmpty()) {
        return;
    }
    std::vector<SweepRecord> sweeps = sweeps_;
    sweeps.push_back(std::move(sweep));
    keepNewest(sweeps, sweepLimit);
    setSweeps(std::move(sweeps));
}

void AppModel::undoLastSweep() {
    if (!sweeps_.empty()) {
        putBack(sweeps_.back().id);
    }
}

void AppModel::putBack(const QString& sweepID) {
    if (std::optional<Uuid> id = Uuid::parse(sweepID.toStdString())) {
        putBack(*id);
    }
}

void AppModel::putBack(const Uuid& sweepID) {
    if (isTrashBusy()) {
        return;
    }
    auto found = std::find_if(sweeps_.begin(), sweeps_.end(), [&](const SweepRecord& s) { return s.id == sweepID; });
    if (found == sweeps_.end()) {
        return;
    }
    const size_t index = static_cast<size_t>(found - sweeps_.begin());
    std::vector<SweepRecord> sweeps = sweeps_;
    SweepRecord sweep = std::move(sweeps[index]);
    sweeps.erase(sweeps.begin() + static_cast<std::ptrdiff_t>(index));
    setSweeps(std::move(sweeps));
    runPutBack(std::move(sweep), index, false);
}

void AppModel::putBackFromHistory(SweepRecord sweep) {
    if (isTrashBusy()) {
        return;
    }
    auto found = std::find_if(sweeps_.begin(), sweeps_.end(), [&](const SweepRecord& s) { return s.id == sweep.id; });
    if (found == sweeps_.end()) {
        runPutBack(std::move(sweep), 0, true);
        return;
    }
    // The held copy is replaced by what is left of it, not kept beside it.
    const size_t index = static_cast<size_t>(found - sweeps_.begin());
    std::vector<SweepRecord> sweeps = sweeps_;
    sweeps.erase(sweeps.begin() + static_cast<std::ptrdiff_t>(index));
    setSweeps(std::move(sweeps));
    runPutBack(std::move(sweep), index, false);
}

void AppModel::runPutBack(SweepRecord sweep, size_t index, bool fromHistoryOnly) {
    // The restore moves a few names back and cannot be stopped part-way, so
    // Stop is not offered.
    beginTrashRun(localizedText("Putting Back…"), static_cast<int>(sweep.entries.size()), nullptr, false);
    const TaskSlot::Ticket ticket = busyWork_.begin();
    runInBackground(
        TaskPriority::userInitiated, this,
        [restorer = services_.restorer, sweep] { return restorer.unverifiable(sweep).size(); },
        [this, ticket, sweep, index, fromHistoryOnly](TaskResult<size_t> unchecked) {
            if (!busyWork_.isCurrent(ticket)) {
                return;
            }
            // Unknown counts as none to ask about: the restore then leaves
            // every item it cannot check in the Trash.
            const size_t count = unchecked.hasValue() ? unchecked.value() : 0;
            if (count == 0) {
                restoreSweep(ticket, sweep, index, fromHistoryOnly, false);
                return;
            }
            // The run waits for the answer; answerUnverifiedPutBack goes on.
            pendingPutBack_ = PendingPutBack{ticket, sweep, index, fromHistoryOnly};
            setPutBackQuestion(PutBackQuestion::forCount(static_cast<int>(count)));
        });
}

void AppModel::answerUnverifiedPutBack(bool putBackAnyway) {
    std::optional<PendingPutBack> pending = std::exchange(pendingPutBack_, std::nullopt);
    setPutBackQuestion(std::nullopt);
    if (!pending || !busyWork_.isCurrent(pending->ticket)) {
        return;
    }
    restoreSweep(pending->ticket, std::move(pending->sweep), pending->index, pending->fromHistoryOnly,
                 putBackAnyway);
}

void AppModel::restoreSweep(const TaskSlot::Ticket& ticket, SweepRecord sweep, size_t index, bool fromHistoryOnly,
                            bool allowUnverified) {
    auto held = std::make_shared<const SweepRecord>(std::move(sweep));
    runInBackground(
        TaskPriority::userInitiated, this,
        [restorer = services_.restorer, held, allowUnverified] { return restorer.restore(*held, allowUnverified); },
        [this, ticket, held, index, fromHistoryOnly](TaskResult<RestoreReport> report) {
            if (!busyWork_.isCurrent(ticket)) {
                return;
            }
            busyWork_.finish(ticket);
            finishPutBack(report.hasValue() ? report.value() : brokenPutBack(*held), *held, index, fromHistoryOnly);
        });
}

void AppModel::finishPutBack(const RestoreReport& report, const SweepRecord& sweep, size_t index,
                             bool fromHistoryOnly) {
    if (std::optional<SweepRecord> remainder = sweep.remainder(report)) {
        if (!fromHistoryOnly) {
            std::vector<SweepRecord> sweeps = sweeps_;
            sweeps.insert(sweeps.begin() + static_cast<std::ptrdiff_t>(std::min(index, sweeps.size())),
                          std::move(*remainder));
            keepNewest(sweeps, sweepLimit);
            setSweeps(std::move(sweeps));
        }
        if (cleanupLog()) {
            cleanupLog()->refreshRestorable(sweep.id);
        }
    }
    endTrashRun();

    QStringList lines = failureLines(report.failures);
    for (const std::string& path : report.alreadyDeleted) {
        lines << itemLine(path, SweepRestorer::alreadyDeletedText);
    }
    for (const std::string& path : report.unverified) {
        lines << itemLine(path, SweepRestorer::uncheckedText);
    }
    TrashOutcome outcome;
    outcome.kind = TrashOutcome::Kind::restored;
    outcome.movedCount = static_cast<int>(report.restored.size());
    outcome.failures = lines;
    outcome.headline = QString::fromStdString(report.summary(sweep.entries.size()));
    setLastOutcome(std::move(outcome));

    // The log knows each item by where it stood and where it went.
    std::vector<std::pair<std::string, std::string>> restored;
    for (const RestoreReport::Restored& item : report.restored) {
        for (const SweepRecord::Entry& entry : sweep.entries) {
            if (entry.original == item.original) {
                restored.emplace_back(entry.original, entry.trashed);
                break;
            }
        }
    }
    if (cleanupLog()) {
        cleanupLog()->markRestored(restored);
    }
    if (!report.restored.empty()) {
        if (result_) {
            setMapIsStale(true);
        }
        refreshTrashSummary();
        emit AppEvents::shared().itemsPutBack();
    }
}

TrashSummary AppModel::measureTrashBins(const TrashEmptier& emptier, const std::vector<MountEntry>& mounts) {
    const std::string& homeTrash = emptier.environment().homeTrash;
    const std::vector<std::string> volumes = TrashBin::volumeRoots(mounts, homeTrash);
    return emptier.summarize(TrashBin::all(homeTrash, emptier.environment().userID, volumes));
}

void AppModel::refreshTrashSummary() {
    if (measuringTrash_) {
        return; // one at a time; a request meanwhile is dropped
    }
    setMeasuringTrash(true);
    trashMeasure_.run(
        TaskPriority::utility, this,
        [emptier = services_.emptier, mounts = services_.mounts](std::stop_token) {
            return measureTrashBins(emptier, mounts());
        },
        [this](TaskResult<TrashSummary> summary) {
            if (summary.hasValue()) {
                setTrashSummary(std::move(summary.value()));
            }
            setMeasuringTrash(false);
        });
}

Uuid AppModel::logTrashRun(CleanupSource source, const std::vector<LoggedMove>& moved,
                           const std::vector<TrashFailure>& failures) {
    CleanupRecord record;
    record.id = Uuid::random();
    record.date = now();
    record.source = source;
    for (const LoggedMove& item : moved) {
        std::optional<std::string> trashed = item.trashed ? std::optional(normalizePath(*item.trashed)) : std::nullopt;
        std::optional<TrashIdentity> identity = trashed ? TrashIdentity::read(*trashed) : std::nullopt;
        record.entries.emplace_back(normalizePath(item.original), item.size, std::move(trashed),
                                    CleanupRecord::Status::moved, std::nullopt, std::move(identity));
    }
    for (const TrashFailure& failure : failures) {
        record.entries.emplace_back(normalizePath(failure.url), 0, std::nullopt, CleanupRecord::Status::failed,
                                    failure.message, std::nullopt);
    }
    return cleanupLog() ? cleanupLog()->record(std::move(record)) : record.id;
}

void AppModel::openTrashInFinder() {
    // The file manager shows the Trash as the desktop knows it; without one,
    // the home Trash's folder of items opens as a plain folder.
    const QUrl filesFolder = fileUrl(appendingPathComponent(services_.emptier.environment().homeTrash, "files"));
    auto openFilesFolder = [open = services_.openUrl, filesFolder] { open(filesFolder); };
    if (services_.showFolders) {
        services_.showFolders({QUrl(QStringLiteral("trash:///"))}, this, std::move(openFilesFolder));
    } else {
        openFilesFolder();
    }
}

} // namespace dustmere::app
