// Moves to the Trash: the requests screens make, their checks against the
// trash policy, and the batch run with its progress and Stop.
#include "core/AppModel.h"

#include "core/NodeItem.h"
#include "core/PathUrl.h"
#include "core/TextTables.h"

#include "base/Paths.h"

#include <memory>

namespace dustmere::app {
namespace {

// The report of a run that broke off with an error of the program's own:
// nothing is known to have moved, and every item says so.
TrashReport brokenRun(const std::vector<TrashItem>& items) {
    TrashReport report;
    // The failures follow the list BatchTrasher::prepare returns, not the raw request.
    for (const TrashItem& item : BatchTrasher::prepare(items)) {
        report.failures.push_back({item.url, std::string(BatchTrasher::unexpectedErrorMessage)});
    }
    return report;
}

} // namespace

// Any one of the three is enough. The progress is set from beginTrashRun to endTrashRun,
// trashWork_ holds a move and busyWork_ a put back, which stays active while its question waits
// for an answer. A request awaiting confirmation does not count.
bool AppModel::isTrashBusy() const {
    return trashProgress_.has_value() || trashWork_.isActive() || busyWork_.isActive();
}

QString AppModel::busyMessage() {
    return localizedText("Dustmere is still working on the Trash. Try again when it's done.");
}

void AppModel::refuseBusy() { setAlertMessage(busyMessage()); }

// An empty request is turned away silently; the other refusals set the alert here, so callers just
// stop on false.
bool AppModel::admitTrashRequest(const TrashRequest& request) {
    if (request.items.empty()) {
        return false;
    }
    if (isTrashBusy()) {
        refuseBusy();
        return false;
    }
    if (std::optional<QString> refusal = validateTrash(request)) {
        setAlertMessage(*refusal);
        return false;
    }
    return true;
}

// Runs when the request is made, before any confirmation, so the identity describes what stood at
// the path then. One the caller already supplied is kept.
void AppModel::recordMissingIdentities(std::vector<TrashItem>& items) {
    for (TrashItem& item : items) {
        if (!item.identity) {
            item.identity = ItemIdentity::record(item.url);
        }
    }
}

// Nothing moves yet: the admitted request is parked until confirmPendingTrash takes it up.
void AppModel::requestTrash(TrashRequest request) {
    if (admitTrashRequest(request)) {
        recordMissingIdentities(request.items);
        setPendingTrash(std::move(request));
    }
}

// True means the request was admitted and passed to performTrash, not that anything has moved: the
// move itself runs in the background.
bool AppModel::trashWithoutConfirmation(TrashRequest request) {
    if (!admitTrashRequest(request)) {
        return false;
    }
    recordMissingIdentities(request.items);
    performTrash(std::move(request));
    return true;
}

// Nothing returned means the request may go ahead. One refused item holds back the whole request,
// including the items the policy allows.
std::optional<QString> AppModel::validateTrash(const TrashRequest& request) const {
    const std::vector<std::string> urls = request.urls();
    const TrashPolicy::Partition partition = trashPolicy_.partition(urls, request.context);
    if (partition.refused.empty()) {
        return std::nullopt;
    }
    // Only the first refused item is named.
    const auto& [url, verdict] = partition.refused.front();
    const std::string_view last = lastPathComponent(url);
    // A path without a last component is named in full, so the message never quotes an empty name.
    const std::string name = displayString(last.empty() ? std::string_view(url) : last).toStdString();
    switch (verdict.kind) {
    case TrashVerdict::Kind::protectedItem:
        return localizedText("Dustmere won't trash “%@”: it's a protected system, account or cloud location. Pick the "
                             "items inside instead, if any.",
                             {name});
    case TrashVerdict::Kind::revealOnly:
        return localizedText("“%@” holds personal or app data. ", {name}) + localizedKitText(verdict.reason);
    case TrashVerdict::Kind::allowed:
        break;
    }
    return std::nullopt;
}

void AppModel::confirmPendingTrash() {
    // Copied out before the pending request is cleared, and cleared before the run starts, so a
    // second confirmation finds nothing to run.
    std::optional<TrashRequest> request = pendingTrash_;
    setPendingTrash(std::nullopt);
    if (request) {
        performTrash(std::move(*request));
    }
}

void AppModel::performTrash(TrashRequest request) {
    // A confirmed run is never dropped in silence: the user is told why it
    // did not start.
    if (isTrashBusy()) {
        refuseBusy();
        return;
    }
    // Checked again, like the busy state above, because time may have passed between the request
    // and its confirmation.
    if (std::optional<QString> refusal = validateTrash(request)) {
        setAlertMessage(*refusal);
        return;
    }
    auto progress = std::make_shared<TrashProgress>();
    const int total = static_cast<int>(request.items.size());
    progress->start(total);
    // The veto is taken from the request here, before the request is moved into the shared copy
    // below.
    const BatchTrasher trasher(services_.moveToTrash, request.batchVeto(trashPolicy_));
    beginTrashRun(localizedText("Moving to the Trash…"), total, progress, true);

    // The request is a value: the one confirmed is the one moved.
    auto held = std::make_shared<const TrashRequest>(std::move(request));
    const TaskSlot::Ticket ticket = trashWork_.begin();
    // The worker gets its own copies and the shared progress, never the model; the second function
    // runs back on the model's thread.
    runInBackground(
        TaskPriority::userInitiated, this,
        [trasher, items = held->items, progress, stop = ticket.stop] { return trasher.run(items, *progress, stop); },
        [this, ticket, held](TaskResult<TrashReport> result) {
            if (!trashWork_.isCurrent(ticket)) {
                return;
            }
            // The slot is freed first, and finishTrash then begins with endTrashRun, so the model
            // is no longer busy with this run when the request's onFinish is called.
            trashWork_.finish(ticket);
            finishTrash(result.hasValue() ? result.value() : brokenRun(held->items), *held);
        });
}

void AppModel::requestTrashForNode(const std::vector<FileNode::Ptr>& nodes) {
    std::vector<NodeItem> items;
    for (const FileNode::Ptr& node : nodes) {
        if (hasLocation(node)) {
            items.push_back(NodeItem::of(node));
        }
    }
    if (items.empty()) {
        return;
    }
    // A single aggregate among the nodes refuses the whole selection; nodes without a location
    // were merely left out above.
    for (const NodeItem& item : items) {
        if (item.isAggregate) {
            setAlertMessage(localizedKitText(TrashPolicy::smallItemsMessage));
            return;
        }
    }
    TrashRequest request;
    std::map<std::string, ItemFingerprint> fingerprints;
    bool hidesExcluded = false;
    for (const NodeItem& item : items) {
        fingerprints.emplace(item.path, item.fingerprint); // the first of a path stays
        request.items.emplace_back(item.path, item.size);
        hidesExcluded = hidesExcluded || item.hidesExcludedItems;
    }
    request.precondition = fingerprintVeto(std::move(fingerprints));
    if (hidesExcluded) {
        request.customMessage = TrashRequest::exclusionsMessage(request.totalSize());
    }
    requestTrash(std::move(request));
}

// A returned text vetoes the item, nothing lets it pass. Paths are looked up in normalizePath's
// form, so the recorded keys must have that form too: a path not found counts as no objection.
// Copies of the function share one read-only map.
TrashRequest::Precondition AppModel::fingerprintVeto(std::map<std::string, ItemFingerprint> recorded) {
    auto shared = std::make_shared<const std::map<std::string, ItemFingerprint>>(std::move(recorded));
    return [shared](const TrashItem& item) -> std::optional<std::string> {
        const std::string path = normalizePath(item.url);
        auto found = shared->find(path);
        if (found == shared->end()) {
            return std::nullopt;
        }
        if (std::optional<std::string_view> reason = ItemFingerprint::mismatchReason(found->second, path)) {
            return std::string(*reason);
        }
        return std::nullopt;
    };
}

// Only asks: the run still ends through its own completion. A put back begins as not stoppable, so
// the call does nothing then.
void AppModel::stopTrashWork() {
    if (!trashStoppable()) {
        return;
    }
    trashWork_.requestStop();
    busyWork_.requestStop();
}

// Without a progress source the timer stays off and the display keeps its first state, such as 0
// of 12 for a put back of 12 items.
void AppModel::beginTrashRun(const QString& title, int total, std::shared_ptr<TrashProgress> progress,
                             bool stoppable) {
    setTrashProgressTitle(title);
    trashProgressSource_ = std::move(progress);
    trashStoppable_ = stoppable;
    setTrashProgress(TrashProgress::Snapshot{0, total, {}});
    if (trashProgressSource_) {
        trashProgressTimer_.start();
    }
}

// Clearing the progress is also what lets isTrashBusy turn false, so every run that began must end
// here.
void AppModel::endTrashRun() {
    trashProgressTimer_.stop();
    trashProgressSource_.reset();
    trashStoppable_ = false;
    setTrashProgress(std::nullopt);
}

// Both are empty after endTrashRun, so a late call cannot bring the progress back and make the
// model look busy again.
void AppModel::copyTrashProgress() {
    if (trashProgressSource_ && trashProgress_) {
        setTrashProgress(trashProgressSource_->snapshot());
    }
}

// For "/data/old.iso" the line reads "old.iso: " and then the reason, which is passed in
// untranslated and localized here.
QString AppModel::itemLine(std::string_view path, std::string_view reason) {
    return displayString(lastPathComponent(path)) + QStringLiteral(": ") + localizedKitText(reason);
}

QStringList AppModel::failureLines(const std::vector<TrashFailure>& failures) {
    QStringList lines;
    for (const TrashFailure& failure : failures) {
        lines << itemLine(failure.url, failure.message);
    }
    return lines;
}

} // namespace dustmere::app
