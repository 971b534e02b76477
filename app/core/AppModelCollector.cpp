// The Collector: items gathered from the map, lists, drops and Smart Scan,
// each checked as it comes in, and swept to the Trash in one request.
#include "core/AppModel.h"

#include "core/NodeItem.h"
#include "core/PathUrl.h"
#include "core/TextTables.h"

#include "base/Paths.h"
#include "base/Saturating.h"

#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <set>

namespace dustmere::app {
namespace {

// Dropped items outside the scan are sized a few at a time, whatever number
// arrives at once: each sizing is a whole scanner with workers of its own.
// Never destroyed, like the worker pools, so a sizing stuck in a hung network
// mount cannot hold up the end of the process.
QThreadPool& sizingPool() {
    static QThreadPool* const pool = [] {
        // The initialiser runs once, on the first call, so the thread limit and priority are in
        // place before a caller can queue work.
        auto* made = new QThreadPool;
        made->setObjectName(QStringLiteral("collector-sizing"));
        made->setMaxThreadCount(AppModel::sizingConcurrency);
        made->setThreadPriority(QThread::LowPriority);
        return made;
    }();
    return *pool;
}

QString collectRefusalText(const QString& name, const QString& refusal) {
    return localizedText("“%@” can't be collected. %@", {name.toStdString(), refusal.toStdString()});
}

} // namespace

// A null node gives no refusal, the same answer as an item that may be collected, so callers have
// to rule out a missing node themselves.
std::optional<QString> AppModel::collectRefusal(const FileNode::Ptr& node) const {
    return node ? collectRefusal(NodeItem::of(node)) : std::nullopt;
}

// An empty result means the item may be collected. The tests run in order and the first that
// applies supplies the message: an aggregate is refused before its path is ever put to the policy.
std::optional<QString> AppModel::collectRefusal(const NodeItem& item) const {
    if (item.isAggregate) {
        return localizedKitText(TrashPolicy::smallItemsMessage);
    }
    if (!item.hasParent) {
        return localizedText("The scanned folder itself can't be moved to the Trash from here.");
    }
    const TrashVerdict verdict = trashPolicy_.verdict(item.path, TrashContext::general);
    if (verdict.isAllowed()) {
        return std::nullopt;
    }
    return localizedKitText(verdict.reason);
}

void AppModel::collectNode(const FileNode::Ptr& node) {
    if (!hasLocation(node)) {
        return;
    }
    const NodeItem item = NodeItem::of(node);
    if (std::optional<QString> refusal = collectRefusal(item)) {
        setAlertMessage(collectRefusalText(displayName(node), *refusal));
        return;
    }
    // Taken from the node rather than read afresh from disk, unlike in collectURL. The sweep's
    // check is built from these. Collecting the path again replaces the earlier value.
    collectorFingerprints_[item.path] = item.fingerprint;
    recordCollectedIdentity(item.path);
    // Remembered for the sweep's confirmation, which says that such items go
    // to the Trash too, as a move of the same folder from the map does.
    if (item.hidesExcludedItems) {
        collectorHidingExcluded_.insert(item.path);
    } else {
        // The path may have been collected before with the mark set; without this the old mark
        // would still alter the sweep's message.
        collectorHidingExcluded_.erase(item.path);
    }
    // The bin is changed as a copy and then set, here and in the other methods. A check made by
    // smartScanQueueCheck may still hold the current bin, so it must not be edited in place.
    CollectorBin collector = *collector_;
    collector.add(item.path, item.size);
    setCollector(std::move(collector));
}

// Takes items by path alone, with no node behind them, so only the policy is asked. Path and
// records use the normalised form, which is the key sweepCollector looks up later.
void AppModel::collectURL(const std::string& path, int64_t size) {
    const std::string item = normalizePath(path);
    const TrashVerdict verdict = trashPolicy_.verdict(item, TrashContext::general);
    if (!verdict.isAllowed()) {
        setAlertMessage(collectRefusalText(displayString(lastPathComponent(item)), localizedKitText(verdict.reason)));
        return;
    }
    if (std::optional<ItemFingerprint> fingerprint = ItemFingerprint::current(item)) {
        collectorFingerprints_[item] = *fingerprint;
    }
    recordCollectedIdentity(item);
    // Nothing here tells whether the item hides excluded ones, so a mark left by an earlier
    // collectNode of the same path is dropped.
    collectorHidingExcluded_.erase(item);
    CollectorBin collector = *collector_;
    collector.add(item, size);
    setCollector(std::move(collector));
}

// URLs that give no local path are skipped without an alert.
void AppModel::collectURLs(const QList<QUrl>& urls) {
    std::vector<std::string> paths;
    for (const QUrl& url : urls) {
        if (std::optional<std::string> path = localPath(url)) {
            paths.push_back(std::move(*path));
        }
    }
    collectURLs(paths);
}

void AppModel::collectURLs(const std::vector<std::string>& paths) {
    for (const std::string& given : paths) {
        const std::string path = normalizePath(given);
        // A path found in the scan is collected at once through its node. The rest, or all of them
        // when there is no result, are sized in the background first.
        if (result_) {
            if (FileNode::Ptr node = result_->root->descendant(path)) {
                collectNode(node);
                continue;
            }
        }
        // Arrives in the order the sizes finish; an item that cannot be
        // measured is still offered, with size 0.
        runInBackground(
            sizingPool(), this,
            [size = services_.sizeItem, path, stop = sizingStop_.get_token()] { return size(path, stop); },
            [this, path](TaskResult<std::optional<int64_t>> size) {
                // A failed task and an empty size both become 0. The policy is asked only now, in
                // collectURL, so a refusal shows after the sizing has ended.
                collectURL(path, size.hasValue() ? size.value().value_or(0) : 0);
            });
    }
}

int AppModel::collectSmartScanPlan(const SmartScanPlan& plan, std::optional<QPointF> start) {
    return collectSmartScanQueue(
        SmartScanQueue::check(plan, services_.home, services_.smartScanRule(plan.home)), start);
}

// The returned function holds its own copies and never touches the model, so it can run away from
// it. It prepares a filled bin together with the revision it started from, which
// collectSmartScanQueue uses to tell whether that bin still applies.
std::function<SmartScanQueue(const SmartScanPlan&)> AppModel::smartScanQueueCheck() const {
    return [home = services_.home, rule = services_.smartScanRule, collector = collector_,
            revision = collectorRevision_](const SmartScanPlan& plan) {
        SmartScanQueue queue = SmartScanQueue::check(plan, home, rule(plan.home));
        queue.collectInto(*collector, revision);
        return queue;
    };
}

int AppModel::collectSmartScanQueue(SmartScanQueue queue, std::optional<QPointF> start) {
    CollectorBin collector;
    std::vector<std::string> addedPaths;
    const bool adopted = queue.collected && queue.collected->revision == collectorRevision_;
    if (adopted) {
        // The prepared bin replaces the current one whole, which is right only while the revisions
        // match. Prepared at 7 with the model now at 8, it would lose what changed in between, so
        // the items are added to the current bin instead.
        collector = std::move(queue.collected->collector);
        addedPaths = std::move(queue.collected->added);
    } else {
        collector = *collector_; // changed since the check: added here
        addedPaths = collector.addAll(queue.items, std::string(SmartScanPlan::origin));
    }
    // Smart Scan's items are held to Smart Scan's own rule rather than to
    // what they were (caches change all the time), but never to another
    // item in their place.
    if (adopted && collectorIdentities_.empty()) {
        // No identity is held yet: the run's go in whole, at no cost per item.
        collectorIdentities_ = std::move(queue.identities);
    } else {
        for (const std::string& path : addedPaths) {
            // Erased first because inserting an extracted map node does not overwrite an existing
            // key. A path with no identity in the queue ends up with none, rather than keeping an
            // old one.
            collectorIdentities_.erase(path);
            if (auto identity = queue.identities.extract(path)) {
                collectorIdentities_.insert(std::move(identity));
            }
        }
    }
    const size_t added = addedPaths.size();
    setCollector(std::move(collector));
    if (start && added > 0) {
        FlyIn flyIn;
        flyIn.start = *start;
        // Only the animation is capped: 40 added items fly in as 12, while the method still
        // returns 40.
        flyIn.count = static_cast<int>(std::min<size_t>(added, 12));
        appendFlyIn(std::move(flyIn));
    }
    return static_cast<int>(added);
}

std::vector<TrashItem> AppModel::smartScanTrashItems() const {
    std::vector<TrashItem> items;
    for (const CollectorBin::Entry& entry : collector_->entries()) {
        if (entry.origin == SmartScanPlan::origin) {
            const std::string path = normalizePath(entry.url);
            auto identity = collectorIdentities_.find(path);
            // A negative size counts as 0, and a path without a recorded identity is passed on
            // with none.
            items.emplace_back(path, std::max<int64_t>(entry.size, 0),
                               identity == collectorIdentities_.end() ? std::nullopt
                                                                      : std::optional(identity->second));
        }
    }
    return items;
}

qint64 AppModel::smartScanBytes() const {
    int64_t sum = 0;
    for (const CollectorBin::Entry& entry : collector_->entries()) {
        if (entry.origin == SmartScanPlan::origin) {
            sum = saturatingAdd(sum, entry.size);
        }
    }
    return sum;
}

// Builds one request from the whole bin and hands it to requestTrash; the bin and its records are
// not cleared here.
void AppModel::sweepCollector() {
    if (collector_->isEmpty()) {
        return;
    }
    TrashRequest request;
    std::set<std::string> smartScanPaths;
    bool hidesExcluded = false;
    for (const CollectorBin::Entry& entry : collector_->entries()) {
        const std::string path = normalizePath(entry.url);
        auto identity = collectorIdentities_.find(path);
        request.items.emplace_back(path, std::max<int64_t>(entry.size, 0),
                                   identity == collectorIdentities_.end() ? std::nullopt
                                                                          : std::optional(identity->second));
        if (entry.origin == SmartScanPlan::origin) {
            smartScanPaths.insert(path);
        }
        // One marked item is enough to change the message for the whole batch.
        hidesExcluded = hidesExcluded || collectorHidingExcluded_.contains(path);
    }
    // The veto runs on the batch run's worker: it reads only these copies.
    const TrashRequest::Precondition fingerprintCheck = fingerprintVeto(collectorFingerprints_);
    // Tested before the set is moved into the precondition below. With no Smart Scan items the
    // rule stays empty, and it is never called, since each path then takes the fingerprint branch.
    AppModelServices::SmartScanRule mayClean =
        smartScanPaths.empty() ? AppModelServices::SmartScanRule() : services_.smartScanRule(services_.home);
    // Returns a reason to hold an item back, or nothing to let it go. The reason is localised
    // here, so the worker only copies finished text.
    request.precondition = [fingerprintCheck, smartScanPaths = std::move(smartScanPaths), mayClean = std::move(mayClean),
                            outside = localizedText("outside the locations Smart Scan may clean").toStdString()](
                               const TrashItem& item) -> std::optional<std::string> {
        const std::string path = normalizePath(item.url);
        if (!smartScanPaths.contains(path)) {
            return fingerprintCheck(item);
        }
        return mayClean(path) ? std::nullopt : std::optional<std::string>(outside);
    };
    request.fromCollector = true;
    request.celebrates = true;
    if (hidesExcluded) {
        // The total covers the whole batch, so this has to follow the loop that fills the items.
        request.customMessage = TrashRequest::exclusionsMessage(request.totalSize());
    }
    requestTrash(std::move(request));
}

void AppModel::removeFromCollector(const QUrl& url) {
    if (std::optional<std::string> path = localPath(url)) {
        CollectorBin collector = *collector_;
        collector.remove(*path);
        // The records are keyed by normalised path, so the path is normalised before they are
        // dropped.
        forgetCollected(normalizePath(*path));
        setCollector(std::move(collector));
    }
}

void AppModel::removeSmartScanItems() {
    CollectorBin collector = *collector_;
    // The records go first: after removeOrigin the bin no longer lists which paths they belong to.
    for (const CollectorBin::Entry& entry : collector.entries()) {
        if (entry.origin == SmartScanPlan::origin) {
            forgetCollected(entry.url);
        }
    }
    collector.removeOrigin(SmartScanPlan::origin);
    setCollector(std::move(collector));
}

void AppModel::clearCollector() {
    CollectorBin collector = *collector_;
    collector.removeAll();
    collectorFingerprints_.clear();
    collectorIdentities_.clear();
    collectorHidingExcluded_.clear();
    setCollector(std::move(collector));
}

void AppModel::recordCollectedIdentity(const std::string& path) {
    if (std::optional<ItemIdentity> identity = ItemIdentity::record(path)) {
        collectorIdentities_.insert_or_assign(path, *identity);
    } else {
        // If no identity can be recorded, an older one must not stay, or the new item would be
        // held to the one collected before it.
        collectorIdentities_.erase(path);
    }
}

// Keeps the three per-path records in step when an entry leaves the bin. A further record of this
// kind needs clearing here and in clearCollector.
void AppModel::forgetCollected(const std::string& path) {
    collectorFingerprints_.erase(path);
    collectorIdentities_.erase(path);
    collectorHidingExcluded_.erase(path);
}

} // namespace dustmere::app
