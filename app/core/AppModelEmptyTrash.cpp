// The two ways the application frees space without going through the Trash:
// emptying the Trash (measured, confirmed, then deleted with progress and
// Stop) and removing the local copies of items kept in the cloud.
#include "core/AppModel.h"

#include "core/AppEvents.h"
#include "core/TextTables.h"

#include "base/Paths.h"
#include "trash/FreedSpace.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace dustmere::app {
namespace {

// The report of an emptying that broke off with an error of the program's
// own: nothing is known to have been deleted.
EmptyTrashReport brokenEmptying(const TrashSummary& summary) {
    EmptyTrashReport report;
    for (const TrashBinContents& bin : summary.bins) {
        for (const std::string& item : bin.items) {
            report.failures.push_back({item, "An unexpected error kept it from being deleted."});
        }
    }
    return report;
}

} // namespace

// Measures the Trash on a worker and deletes nothing. The measurement becomes the current summary
// and then ends either in an alert, when there is nothing to empty, or in a pending request that
// waits for confirmEmptyTrash. The worker gets its own copies of the emptier and the mounts
// function, so it does not read the model's members from another thread.
void AppModel::requestEmptyTrash() {
    if (isTrashBusy()) {
        return;
    }
    emptyTrashMeasure_.run(
        TaskPriority::userInitiated, this,
        [emptier = services_.emptier, mounts = services_.mounts](std::stop_token) {
            return measureTrashBins(emptier, mounts());
        },
        [this](TaskResult<TrashSummary> measured) {
            if (!measured.hasValue()) {
                return;
            }
            setTrashSummary(measured.value());
            if (trashSummary_->isEmpty()) {
                // There is no disk-access permission to grant here: a Trash
                // that cannot be read has a folder Dustmere may not use (not
                // the user's own, or not a real folder).
                setAlertMessage(trashSummary_->homeBinUnreadable()
                                    ? localizedText("Dustmere can't see inside the Trash: its folder can't be read. "
                                                    "Empty the Trash from your file manager.")
                                    : localizedText("The Trash is already empty."));
                return;
            }
            setPendingEmptyTrash(std::move(measured.value()));
        });
}

void AppModel::confirmEmptyTrash() {
    // Copied before the pending request is cleared, as clearing it would lose the summary. A
    // second confirmation then finds nothing to do, so one measurement starts at most one
    // emptying.
    std::optional<TrashSummary> summary = pendingEmptyTrash_;
    setPendingEmptyTrash(std::nullopt);
    if (summary) {
        emptyTrash(*summary);
    }
}

// Picks the paths whose free space is compared before and after the emptying. Bins without items
// are left out, as nothing will be deleted there. With home /home/u, a home bin of 3 items and two
// bins of volume root /mnt/usb holding 2 and 4 items, the result is /home/u and /mnt/usb, the
// latter once.
std::vector<std::string> AppModel::freeSpacePlaces(const TrashSummary& summary, const std::string& home) {
    std::vector<std::string> places;
    for (const TrashBinContents& contents : summary.bins) {
        if (contents.items.empty()) {
            continue;
        }
        const TrashBin& bin = contents.bin;
        std::string place = bin.isHome ? home : bin.volumeRoot;
        if (place.empty()) {
            place = parentPath(bin.url);
        }
        if (std::find(places.begin(), places.end(), place) == places.end()) {
            places.push_back(std::move(place));
        }
    }
    return places;
}

// Deletes what the confirmed summary lists; the Trash is not measured again first. The ticket ties
// the stages together: it is begun here, its stop token goes to the worker, and the completion
// acts only while the ticket is still current.
void AppModel::emptyTrash(const TrashSummary& summary) {
    // A confirmed emptying is never dropped in silence.
    if (isTrashBusy()) {
        refuseBusy();
        return;
    }
    auto progress = std::make_shared<TrashProgress>();
    const int total = static_cast<int>(summary.itemCount());
    progress->start(total);
    beginTrashRun(localizedText("Deleting…"), total, progress, true);

    struct Work {
        TrashEmptier emptier;
        VolumeFreeSpace::Reader freeSpace;
        std::chrono::milliseconds settleTime;
        std::vector<std::string> places;
        TrashSummary summary;
    };
    // Shared by both lambdas: the worker reads the places and bins, and the completion needs the
    // summary again for the report. It is const, so neither side can change it under the other.
    auto work = std::make_shared<const Work>(Work{services_.emptier, services_.freeSpace, services_.emptySettleTime,
                                                  freeSpacePlaces(summary, services_.home), summary});
    const TaskSlot::Ticket ticket = busyWork_.begin();
    runInBackground(
        TaskPriority::userInitiated, this,
        [work, progress, stop = ticket.stop] {
            EmptyResult result;
            // Must be read before anything is deleted, and over the same places as the second
            // reading; otherwise the difference would not reflect the emptying.
            result.before = VolumeFreeSpace::total(work->places, work->freeSpace);
            result.report = work->emptier.empty(work->summary.bins, *progress, stop);
            // Also after a Stop: the file systems are given the same time to
            // let go of what was deleted before free space is read again.
            std::this_thread::sleep_for(work->settleTime);
            result.after = VolumeFreeSpace::total(work->places, work->freeSpace);
            return result;
        },
        [this, ticket, work](TaskResult<EmptyResult> result) {
            if (!busyWork_.isCurrent(ticket)) {
                return;
            }
            busyWork_.finish(ticket);
            endTrashRun();
            if (result.hasValue()) {
                finishEmptyTrash(work->summary, result.value());
            } else {
                // The worker threw, so its readings and report are lost. Two readings of 0 show no
                // change in free space, and each item of the summary becomes a failure: bins of 3
                // and 2 items give five.
                finishEmptyTrash(work->summary, EmptyResult{0, brokenEmptying(work->summary), 0});
            }
        });
}

void AppModel::finishEmptyTrash(const TrashSummary& summary, const EmptyResult& result) {
    const EmptyTrashReport& report = result.report;
    // Only what was really deleted leaves the sweeps.
    setSweeps(SweepRecord::pruned(sweeps_, report.removedItems));

    QStringList lines = failureLines(report.failures);
    if (report.skipped > 0) {
        lines << localizedText("%lld not deleted (stopped)", {int64_t{report.skipped}});
    }
    const FreedSpace freed(result.before, result.after, report.removedBytes);
    TrashOutcome outcome;
    outcome.kind = TrashOutcome::Kind::emptied;
    outcome.freed = freed.freed();
    outcome.movedCount = report.removedCount;
    outcome.failures = lines;
    // Recorded before the outcome is handed over, since it is moved away below and must already
    // carry the log entry's id. Without a log the id keeps its default.
    if (cleanupLog()) {
        outcome.logID = cleanupLog()->record(
            CleanupRecord::fromEmptyTrash(std::chrono::system_clock::now(), summary, report, freed.freed()));
    }
    setLastOutcome(std::move(outcome));

    // Deleting items without a gain in free space still gives an outcome, but no celebration.
    if (freed.freed() > 0) {
        Celebration celebration;
        celebration.freed = freed.freed();
        celebration.count = report.removedCount;
        celebration.caption = localizedText("freed on disk");
        setCelebration(celebration);
    }
    refreshTrashSummary();
    if (scanRoot_) {
        startRootVolumeRead(*scanRoot_);
    }
    emit AppEvents::shared().diskSpaceChanged();
}

// Evicts the local copies on a worker and reports through the same kind of outcome as an emptying.
// Unlike a confirmed emptying, a call made while busy is dropped without a message.
void AppModel::removeDownloads(const std::vector<std::string>& paths) {
    if (paths.empty() || isTrashBusy()) {
        return;
    }
    const TaskSlot::Ticket ticket = busyWork_.begin();
    runInBackground(
        TaskPriority::userInitiated, this,
        [evictor = services_.cloudEvictor, paths] { return evictor.evictAll(paths); },
        [this, ticket, paths](TaskResult<CloudEvictor::Report> result) {
            if (!busyWork_.isCurrent(ticket)) {
                return;
            }
            busyWork_.finish(ticket);
            CloudEvictor::Report report;
            if (result.hasValue()) {
                report = std::move(result.value());
            } else {
                // An error leaves no report to read, so each requested path is listed as refused.
                // The evicted list stays empty, which leads to the "No downloads removed" headline
                // and the early return below.
                for (const std::string& path : paths) {
                    report.refused.push_back({path, std::string(BatchTrasher::unexpectedErrorMessage)});
                }
            }
            TrashOutcome outcome;
            outcome.kind = TrashOutcome::Kind::evicted;
            outcome.movedCount = static_cast<int>(report.evicted.size());
            outcome.failures = failureLines(report.refused);
            if (report.evicted.empty()) {
                outcome.headline = localizedText("No downloads removed");
            }
            setLastOutcome(std::move(outcome));
            // With nothing evicted, the map and the volume figures need no refresh and no change
            // of disk space is announced.
            if (report.evicted.empty()) {
                return;
            }
            if (result_) {
                setMapIsStale(true);
            }
            if (scanRoot_) {
                startRootVolumeRead(*scanRoot_);
            }
            emit AppEvents::shared().diskSpaceChanged();
        });
}

} // namespace dustmere::app
