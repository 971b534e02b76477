/*
 * Measures cleanup rules in the background and turns the results into table rows, byte sums and a
 * request to move files to the Trash. load() starts one task per rule; apply() stores each result
 * in candidates_, noteItems() records what the judge says of its items, and refresh() combines
 * those notes with the ignore list into views_, from which refreshSums() and refreshRows()
 * publish. That order matters, because notes_ and views_ refer to a candidate's items by index and
 * must be rebuilt when the candidate is replaced. cleanRequest() goes through the same notes and
 * views, then attaches a check to be run on single items, since applications may open after the
 * request is made.
 */
#include "cleaners/QuickCleanModel.h"

#include "collector/ItemReveal.h"
#include "collector/RowItemActions.h"
#include "core/AppModel.h"
#include "core/AppEvents.h"
#include "core/BackgroundTask.h"
#include "core/ByteSizeText.h"
#include "core/DisplayTexts.h"
#include "core/Follow.h"
#include "core/IgnoreStore.h"
#include "core/PathUrl.h"
#include "core/SharedModels.h"
#include "core/TextTables.h"
#include "core/WorkerPools.h"

#include "base/ByteSize.h"
#include "base/Paths.h"
#include "base/Saturating.h"
#include "base/UserDirectories.h"
#include "cleaners/CleanupCatalog.h"
#include "platform/FileManager.h"
#include "safety/AppleSystemCaches.h"
#include "scan/IgnoreList.h"

#include <QDateTime>
#include <QLocale>
#include <QVariantList>

#include <algorithm>
#include <memory>
#include <mutex>

namespace dustmere::app {
namespace {

QString kit(std::string_view text) { return localizedKitText(text); }

// The rule's description names the place looked at here ("App caches in
// ~/.cache.") where the catalog names the other system's.
QString detailText(const CleanupRule& rule, const PlatformLocations& locations) {
    // The replacement works on the localized text, so it takes effect where a translation keeps
    // the path literally. A relativePath of "Foo/Bar" makes "~/Foo/Bar" the text that is looked
    // for; when it does not occur, the sentence stays as it is.
    QString detail = kit(rule.detail);
    const LocationRow* known = PlatformLocations::row(rule.id);
    if (known && known->hasCounterpart()) {
        detail.replace(QStringLiteral("~/") + QString::fromStdString(rule.relativePath),
                       displayString(locations.displayPath(rule.id)));
    }
    return detail;
}

// Rules with no place on this system never exist here: their rows stay hidden.
bool isShownHere(const CleanupRule& rule) {
    const LocationRow* known = PlatformLocations::row(rule.id);
    return known && known->hasCounterpart();
}

QString itemCountText(int64_t count) { return localizedText("%lld items", {count}); }

// The running applications read at most this long ago, for the last-moment
// check of a batch: one look at /proc serves many items.
class RunningSnapshot {
public:
    explicit RunningSnapshot(std::function<CacheUsers()> read) : read_(std::move(read)) {}

    CacheUsers now() {
        // The lock is held during the read as well, so callers that arrive together wait for one
        // read instead of each starting their own. The result is returned as a copy, which the
        // caller can use after the lock is released.
        std::lock_guard guard(lock_);
        const auto clock = std::chrono::steady_clock::now();
        // The first call reads because users_ is still empty. After a read at 0 s, a call at 1.5 s
        // gets the stored copy and one at 2.5 s reads again. The age counts from just before the
        // read began, so a slow read does not make its result look fresher than it is.
        if (!users_ || clock - readAt_ > std::chrono::seconds(2)) {
            users_ = read_ ? read_() : CacheUsers();
            readAt_ = clock;
        }
        return *users_;
    }

private:
    std::function<CacheUsers()> read_;
    std::mutex lock_; // guards users_ and readAt_
    std::optional<CacheUsers> users_;
    std::chrono::steady_clock::time_point readAt_;
};

} // namespace

QuickCleanModel::Services QuickCleanModel::Services::system() {
    // Only the first two members are given; the walker, the shared ignore store, the shared
    // exceptions and the system clock come from the default member initializers of Services.
    Services services{PlatformLocations::forHome(homeDirectory()), RunningAppsService::system()};
    return services;
}

CleanupCandidate QuickCleanModel::Services::evaluateWithWalker(const CleanupRule& rule,
                                                               const PlatformLocations& locations, TimePoint now,
                                                               std::stop_token stop) {
    // The walk receives a function that polls the stop token, so a measurement already under way
    // can notice the request and not just one still waiting to start. The lambda holds its own
    // copy of the token and does not depend on this call's parameter.
    const CleanupEvaluator evaluator(locations, CleanupEvaluator::DateSource::addedOrModified, now,
                                     CleanupEvaluator::walkerScan(&WorkerPools::measurements(),
                                                                  [stop] { return stop.stop_requested(); }));
    return evaluator.evaluate(rule);
}

QuickCleanModel::QuickCleanModel(QObject* parent) : QuickCleanModel(Services::system(), parent) {}

QuickCleanModel::QuickCleanModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), rules_(CleanupCatalog::rules()),
      rows_(new KeyedRows("ruleId",
                          {"ruleId", "title", "detail", "reason", "symbol", "showOnly", "isTrash", "markHelp",
                           "checked", "checkEnabled", "measure", "sizeText", "countText", "revealEnabled",
                           "expanded", "disclosureEnabled", "items", "moreText", "appleCount", "appleText",
                           "appleSizeText", "appleItems", "emptyTrashEnabled", "bins"},
                          this)) {
    // An ignore list change needs no new measurement and no new notes: refresh() filters the
    // stored items again. This connection is also what updates the sums after dontSuggestAgain().
    connect(&ignores(), &IgnoreStore::listChanged, this, [this] { refresh(); });
    // Items put back make the measured sizes stale, but nothing is measured here; needsLoad() just
    // starts to report true. Before the first load the flag stays false, since needsLoad() is true
    // then anyway. A load of all rules clears it, a load of some rules does not.
    connect(&AppEvents::shared(), &AppEvents::itemsPutBack, this, [this] { outdated_ = hasLoaded_; });
    // Gives the table its rows before anything is measured; until then the measured rules show
    // "dash".
    refreshRows();
}

QuickCleanModel::~QuickCleanModel() {
    // Lets the workers of a full measurement end early. The source has no stop state until the
    // first full load, and partial loads run with an empty token, so they are not stopped here.
    if (fullLoad_.stop_possible()) {
        fullLoad_.request_stop();
    }
}

QuickCleanModel* QuickCleanModel::create(QQmlEngine* engine, QJSEngine* js) {
    return SharedModels::create<QuickCleanModel>(engine, js);
}

IgnoreStore& QuickCleanModel::ignores() const {
    return services_.ignores ? *services_.ignores : IgnoreStore::shared();
}

void QuickCleanModel::setAppModel(AppModel* model) {
    follow(app_, model, this, [this] {
        // The Trash row is drawn from the application model and not from candidates_, so it has to
        // be rebuilt on these signals. The byte sums do not depend on them.
        for (auto signal : {&AppModel::trashSummaryChanged, &AppModel::measuringTrashChanged,
                            &AppModel::trashProgressChanged}) {
            connect(app_, signal, this, &QuickCleanModel::refreshRows);
        }
    });
    // The Trash row must also change right away when the model is set or taken away, without
    // waiting for one of its signals.
    refreshRows();
}

AppModel* QuickCleanModel::appModel() const { return app_; }

// Built anew on each call from the current running applications and the system-cache switch. Code
// that passes over many items takes one judge for the whole pass; one kept beyond a change of that
// state should not be relied on.
QuickCleanJudge QuickCleanModel::judge() const {
    return QuickCleanJudge{services_.locations, running_, services_.exceptions, includeAppleCaches_};
}

// --- Measuring ---

bool QuickCleanModel::readRunningApps() {
    CacheUsers running = services_.runningApps.readCacheUsers(services_.locations.userCacheFolders());
    // The names are dropped even when the set of running applications turns out unchanged, so each
    // read gives a failed name lookup another chance.
    ownerNames_.clear();
    if (running == running_) {
        return false;
    }
    running_ = std::move(running);
    return true;
}

void QuickCleanModel::load(std::optional<std::set<std::string>> only) {
    // The notes of all stored candidates depend on the running applications, so they are redone
    // even when a single rule is being measured. The views follow with the refresh() at the end.
    if (readRunningApps()) {
        noteItems();
    }
    std::vector<CleanupRule> measured;
    for (const CleanupRule& r : rules_) {
        if (!only || only->contains(r.id)) {
            measured.push_back(r);
        }
    }
    const bool full = !only.has_value();
    std::stop_token stop;
    // Each full load gets a fresh stop source, because a stop once requested cannot be taken back,
    // and a new generation number. The stop is a request that a worker may see too late, so the
    // number is what keeps an old result from being applied. A partial load leaves both alone.
    if (full) {
        outdated_ = false;
        if (fullLoad_.stop_possible()) {
            fullLoad_.request_stop();
        }
        fullLoad_ = std::stop_source();
        ++fullLoadGeneration_;
        stop = fullLoad_.get_token();
    }
    // Adds to the rules already loading instead of replacing them, because a partial load may
    // start while other measurements are still running.
    std::set<std::string> loading = loading_;
    for (const CleanupRule& r : measured) {
        loading.insert(r.id);
    }
    setLoading(std::move(loading));
    if (!hasLoaded_) {
        // Set when the first load starts, not when results arrive, and by a partial load as well.
        // isMeasuring() tells whether results are still awaited.
        hasLoaded_ = true;
        emit hasLoadedChanged();
    }
    // One time for all rules of this load, so that age limits are judged against the same moment
    // however late a worker gets to its rule.
    const TimePoint now = services_.clock();
    const uint64_t generation = fullLoadGeneration_;
    for (const CleanupRule& r : measured) {
        runInBackground(
            TaskPriority::userInitiated, this,
            [evaluate = services_.evaluate, r, locations = services_.locations, now, stop] {
                return evaluate(r, locations, now, stop);
            },
            [this, id = r.id, full, generation](TaskResult<CleanupCandidate> result) {
                // Returning without apply() leaves the id in loading_, which is right because the
                // newer full load has put the same id there and will clear it. For example, a
                // result started under generation 3 is dropped once fullLoadGeneration_ is 4.
                if (full && generation != fullLoadGeneration_) {
                    return; // a newer measurement of all rules delivers this rule
                }
                // A task that threw becomes an empty candidate, so apply() still ends the rule's
                // loading state.
                apply(id, result.hasValue() ? std::optional(std::move(result.value())) : std::nullopt);
            });
    }
    // Runs before the results are in, so the rows show "loading" at once and the sums take in any
    // change of the running applications.
    refresh();
}

void QuickCleanModel::apply(const std::string& id, std::optional<CleanupCandidate> candidate) {
    std::set<std::string> loading = loading_;
    loading.erase(id);
    setLoading(std::move(loading));
    if (!candidate) {
        // After a failed measurement the row goes back to the earlier size, or to "dash" when the
        // rule has never been measured.
        refreshRows(); // the earlier candidate stays
        return;
    }
    candidates_[id] = std::move(*candidate);
    // The notes must be rebuilt before refresh() runs: it reads notes[i] for each visible item,
    // and the old vector may be shorter than the new item list.
    noteItems({id});
    refresh({id});
    const CleanupCandidate& stored = candidates_.at(id);
    // A rule is ticked by itself the first time it has at least one cleanable byte. didAutoSelect_
    // remembers this for the model's lifetime, so a rule the user has unticked, or one cleared
    // after a clean, is not ticked again by a later measurement.
    if (stored.rule.trashesContents() && views_[id].cleanable >= 1 && !didAutoSelect_.contains(id)) {
        didAutoSelect_.insert(id);
        selected_.insert(id);
        // The refresh above worked its sums and rows out without this rule in selected_, so both
        // are needed again.
        refreshSums();
        refreshRows();
    }
}

void QuickCleanModel::setLoading(std::set<std::string> loading) {
    if (loading != loading_) {
        loading_ = std::move(loading);
        emit loadingChanged();
    }
}

// --- Derived values ---

void QuickCleanModel::noteItems(const std::set<std::string>& only) {
    const QuickCleanJudge judgeNow = judge();
    for (const auto& [id, candidate] : candidates_) {
        if (!only.empty() && !only.contains(id)) {
            continue;
        }
        std::vector<ItemNote>& notes = notes_[id];
        // The notes keep the order and number of the candidate's items, ignored ones included, so
        // that one index serves both. Leaving an item out here would shift the notes of all that
        // follow it.
        notes.clear();
        notes.reserve(candidate.items.size());
        for (const CleanupItem& item : candidate.items) {
            const bool systemCache = judgeNow.isSystemCache(candidate.rule, item.url);
            // A system cache gets no status, so it adds no owner to the running cache owners and
            // shows no badge. Whether it may go is decided later from the systemCache flag and the
            // switch.
            notes.push_back({systemCache, systemCache ? std::nullopt : judgeNow.status(candidate.rule, item.url)});
        }
    }
}

void QuickCleanModel::refresh(const std::set<std::string>& only) {
    const QuickCleanJudge judgeNow = judge();
    // Made once for the whole pass and shared by all rules.
    const IgnoreList::PathMatcher ignored(ignores().list(), IgnoreScope::quickClean);
    for (const auto& [id, candidate] : candidates_) {
        if (!only.empty() && !only.contains(id)) {
            continue;
        }
        const std::vector<ItemNote>& notes = notes_[id];
        RuleView view;
        for (size_t i = 0; i < candidate.items.size(); ++i) {
            const CleanupItem& item = candidate.items[i];
            if (ignored.ignores(item.url)) {
                continue;
            }
            // Stores the position in candidate.items, not in the filtered list. With items 0, 1
            // and 2 and item 1 ignored, visible holds 0 and 2, and notes[2] still belongs to the
            // last item.
            view.visible.push_back(i);
            const ItemNote& note = notes[i];
            // The empty owner set means no application is taken as having quit, so this is what
            // can go at this moment. cleanRequest() asks again with the owners it was given and
            // may therefore move more than the sums show.
            if (judgeNow.isCleanable(candidate.rule, note.systemCache, note.status, {})) {
                view.cleanable = saturatingAdd(view.cleanable, std::max<int64_t>(item.size, 0));
            }
            // A linear search instead of a set, so that owners keep the order in which they first
            // appear and each is listed once.
            if (note.status && note.status->kind == CacheItemStatus::Kind::ownerRunning &&
                std::find(view.owners.begin(), view.owners.end(), note.status->detail) == view.owners.end()) {
                view.owners.push_back(note.status->detail);
            }
        }
        views_[id] = std::move(view);
    }
    refreshSums();
    refreshRows();
}

void QuickCleanModel::refreshSums() {
    int64_t reclaimable = 0;
    int64_t selectedSum = 0;
    std::vector<std::string> owners;
    for (const auto& [id, view] : views_) {
        // views_ gets its entries from candidates_ in refresh(), and no candidate is removed, so
        // at() finds one for each view.
        const CleanupCandidate& candidate = candidates_.at(id);
        if (!candidate.rule.trashesContents()) {
            continue;
        }
        // For example, a chosen rule with 300 cleanable bytes and an unchosen one with 200 give
        // 500 reclaimable and 300 selected. Show-only rules were skipped above, even when their id
        // is in selected_. The additions saturate, so huge sizes stop at the limit instead of
        // wrapping round.
        reclaimable = saturatingAdd(reclaimable, view.cleanable);
        if (selected_.contains(id)) {
            selectedSum = saturatingAdd(selectedSum, view.cleanable);
            for (const std::string& owner : view.owners) { // ids in ascending order, as the map holds them
                if (std::find(owners.begin(), owners.end(), owner) == owners.end()) {
                    owners.push_back(owner);
                }
            }
        }
    }
    if (reclaimable != reclaimableBytes_ || selectedSum != selectedBytes_) {
        reclaimableBytes_ = reclaimable;
        selectedBytes_ = selectedSum;
        emit sumsChanged();
    }
    if (owners != runningCacheOwners_) {
        runningCacheOwners_ = std::move(owners);
        emit runningCacheOwnersChanged();
    }
}

int64_t QuickCleanModel::displayedBytes(const CleanupCandidate& candidate) const {
    if (!candidate.rule.trashesContents()) {
        return candidate.totalSize();
    }
    // Worked out from the candidate passed in and not from views_, so it also suits a candidate
    // the model has not stored. It copies the visible items each time; the rows use the stored
    // view instead.
    return judge().cleanableBytes(candidate, visibleItems(candidate), {});
}

std::vector<CleanupItem> QuickCleanModel::visibleItems(const CleanupCandidate& candidate) const {
    const IgnoreList::PathMatcher ignored(ignores().list(), IgnoreScope::quickClean);
    std::vector<CleanupItem> visible;
    for (const CleanupItem& item : candidate.items) {
        if (!ignored.ignores(item.url)) {
            visible.push_back(item);
        }
    }
    return visible;
}

std::vector<CleanupItem> QuickCleanModel::cleanableItems(const CleanupCandidate& candidate,
                                                         const std::set<std::string>& owners) const {
    return judge().cleanableItems(candidate, visibleItems(candidate), owners);
}

std::optional<CacheItemStatus> QuickCleanModel::itemStatus(const std::string& path, const CleanupRule& rule) const {
    return judge().status(rule, path);
}

// --- Choices ---

void QuickCleanModel::setSelected(const QString& id, bool selected) {
    const std::string key = id.toStdString();
    // insert().second and erase() > 0 tell whether the set really changed, so setting the same
    // state twice does no work. An id without a measured candidate is kept, but adds nothing to
    // the sums or the request until a result arrives.
    const bool changed = selected ? selected_.insert(key).second : selected_.erase(key) > 0;
    if (changed) {
        refreshSums();
        refreshRows();
    }
}

void QuickCleanModel::setExpanded(const QString& id, bool expanded) {
    const std::string key = id.toStdString();
    const bool changed = expanded ? expanded_.insert(key).second : expanded_.erase(key) > 0;
    if (changed) {
        refreshRows();
    }
}

void QuickCleanModel::setIncludeAppleCaches(bool include) {
    if (include != includeAppleCaches_) {
        includeAppleCaches_ = include;
        emit includeAppleCachesChanged();
        // The notes stay as they are: the new value takes effect through the judge that refresh()
        // builds. One rule's view is redone, then the totals of all.
        refresh({std::string(QuickCleanJudge::userCachesID)});
    }
}

void QuickCleanModel::setShowsAppleCaches(bool shows) {
    if (shows != showsAppleCaches_) {
        showsAppleCaches_ = shows;
        emit showsAppleCachesChanged();
        refreshRows();
    }
}

void QuickCleanModel::dontSuggestAgain(const std::string& path) {
    IgnoreList list = ignores().list();
    if (list.add(IgnoreRule::forPath(path, IgnoreScope::quickClean, services_.clock()))) {
        ignores().setList(std::move(list)); // the store tells this model, which works its sums out again
        ignores().save();
    }
    // Counts each call that reaches this point, even when add() returned false and the list was
    // left alone.
    ++ignoreVersion_;
    emit ignoreVersionChanged();
}

void QuickCleanModel::dontSuggestAgain(const QUrl& item) {
    if (std::optional<std::string> path = localPath(item)) {
        dontSuggestAgain(*path);
    }
}

// --- The request ---

std::optional<TrashRequest> QuickCleanModel::cleanRequest(const std::set<std::string>& owners,
                                                          std::function<void()> completion) {
    // An application started since the measurement keeps its caches.
    if (readRunningApps()) {
        noteItems();
        refresh();
    }
    const QuickCleanJudge judgeNow = judge();
    std::vector<TrashItem> items;
    for (const std::string& id : selected_) { // ascending, as the set keeps them
        auto candidate = candidates_.find(id);
        if (candidate == candidates_.end() || !candidate->second.rule.trashesContents()) {
            continue;
        }
        const std::vector<ItemNote>& notes = notes_[id];
        // Going through the view leaves out what the user asked not to see, without matching the
        // ignore list again.
        for (size_t i : views_[id].visible) {
            const CleanupItem& item = candidate->second.items[i];
            if (judgeNow.isCleanable(candidate->second.rule, notes[i].systemCache, notes[i].status, owners) &&
                CleanupCatalog::covers(item.url, services_.locations, rules_)) {
                items.emplace_back(normalizePath(item.url), std::max<int64_t>(item.size, 0), item.identity);
            }
        }
    }
    // An empty result is possible even with rules ticked, for instance when all their items are
    // held back by running applications.
    if (items.empty()) {
        return std::nullopt;
    }
    int64_t total = 0;
    for (const TrashItem& item : items) {
        total = saturatingAdd(total, item.size);
    }
    // The owners passed in are left out, as their caches are in the request. With
    // runningCacheOwners_ of A and B and owners holding A, B alone remains and the singular
    // sentence is used.
    std::vector<std::string> stillOpen;
    for (const std::string& owner : runningCacheOwners_) {
        if (!owners.contains(owner)) {
            stillOpen.push_back(owner);
        }
    }
    QString message = localizedText("Apps recreate caches and logs as needed. Empty the Trash afterwards to free "
                                    "the space.");
    if (!stillOpen.empty()) {
        const QString names = services_.runningApps.openAppsText ? services_.runningApps.openAppsText(stillOpen)
                                                                 : QString::fromStdString(stillOpen.front());
        const QString note = stillOpen.size() == 1
                                 ? localizedText("%@ is open, so its caches are skipped.", {names.toStdString()})
                                 : localizedText("%@ are open, so their caches are skipped.", {names.toStdString()});
        message = note + QLatin1Char(' ') + message;
    }

    TrashRequest request;
    request.items = std::move(items);
    // Counts request.items because the local vector was moved from just above.
    request.customTitle = localizedText("Move %lld items to the Trash?", {static_cast<int64_t>(request.items.size())});
    request.customMessage = message;
    request.confirmLabel = localizedText("Move to Trash (%@)", {ByteSize::string(total)});
    // Shared, because the snapshot holds a mutex and cannot be copied: copies of the precondition
    // use the same one and so the same recent read.
    auto running = std::make_shared<RunningSnapshot>(
        [apps = services_.runningApps, folders = services_.locations.userCacheFolders()] {
            return apps.readCacheUsers(folders);
        });
    // Captures values and no pointer to the model, so it works after the model is gone. A returned
    // text is the reason to leave the item out; nullopt lets it go.
    request.precondition = [locations = services_.locations, rules = rules_, exceptions = services_.exceptions,
                            running](const TrashItem& item) -> std::optional<std::string> {
        if (!CleanupCatalog::covers(item.url, locations, rules)) {
            return std::string("outside the allowed location");
        }
        // A cache whose application opened since the request was made.
        const std::vector<std::string> cacheFolders = locations.userCacheFolders();
        const bool inCaches = std::any_of(cacheFolders.begin(), cacheFolders.end(), [&](const std::string& folder) {
            return isDirectChild(item.url, folder);
        });
        // Held-back system caches are passed over, matching noteItems(), which gives system caches
        // no status. The owners given to cleanRequest() are not consulted here: if such an
        // application is running again by now, its cache is still refused.
        if (inCaches && !AppleSystemCaches::isHeldBack(item.url, locations)) {
            const CacheItemStatus status = CacheOwnership::status(item.url, locations, running->now(), exceptions);
            if (status.kind == CacheItemStatus::Kind::ownerRunning) {
                return std::string("its app is open");
            }
            if (status.kind == CacheItemStatus::Kind::exception) {
                return status.detail;
            }
        }
        return std::nullopt;
    };
    // The QPointer becomes null when the model is destroyed, which skips the update but not the
    // completion. Otherwise the selection is cleared and all rules are measured anew; load() also
    // rebuilds the rows, so refreshSums() is enough before it. The completion runs once that
    // measurement has started, not when it is done.
    request.onFinish = [model = QPointer<QuickCleanModel>(this), completion = std::move(completion)](const TrashReport&) {
        if (model) {
            model->selected_.clear();
            model->refreshSums();
            model->load();
        }
        if (completion) {
            completion();
        }
    };
    request.context = TrashContext::cleaner;
    // Recorded as Quick Clean's whatever section is on screen when a long
    // move ends.
    request.source = CleanupSource::quickClean;
    return request;
}

// --- What the rows do ---

void QuickCleanModel::revealRule(const QString& id) {
    auto candidate = candidates_.find(id.toStdString());
    if (candidate == candidates_.end() || !candidate->second.exists) {
        return;
    }
    // Without an application model an empty OpenUrl is passed on.
    revealItems({candidate->second.location}, this, app_ ? app_->openUrl() : OpenUrl());
}

void QuickCleanModel::reveal(const QUrl& item) { revealRowItem(item, this, app_); }

void QuickCleanModel::quickLook(const QUrl& item) { quickLookRowItem(item, app_); }

void QuickCleanModel::collect(const QUrl& item, qint64 size) { collectRowItem(item, size, app_); }

void QuickCleanModel::emptyTrash() {
    if (app_) {
        app_->requestEmptyTrash();
    }
}

// --- Rows ---

void QuickCleanModel::refreshRows() {
    // The whole table is rebuilt from current state on each call, so a caller need not know which
    // row a change touches.
    std::vector<QVariantMap> rows;
    for (const CleanupRule& r : rules_) {
        if (isShownHere(r)) {
            rows.push_back(rowOf(r));
        }
    }
    rows_->setRows(std::move(rows));
}

QVariantList QuickCleanModel::itemRows(const std::vector<NotedItem>& items, bool dated) const {
    QVariantList list;
    for (const auto& [item, note] : items) {
        // The limit holds for each call, so a rule's ordinary items and its system caches can fill
        // 25 rows each.
        if (list.size() >= itemRowLimit) {
            break;
        }
        QString badge;
        QString badgeHelp;
        if (const std::optional<CacheItemStatus>& status = note->status) {
            if (status->kind == CacheItemStatus::Kind::ownerRunning) {
                // Looked up once per owner and kept until the next read of the running
                // applications. A name that was not found is kept too, as nullopt, and shows as
                // the localized "App". The map is mutable because rows are built in const methods.
                auto name = ownerNames_.find(status->detail);
                if (name == ownerNames_.end()) {
                    name = ownerNames_
                               .emplace(status->detail, services_.runningApps.appName
                                                            ? services_.runningApps.appName(status->detail)
                                                            : std::nullopt)
                               .first;
                }
                badge = localizedText("%@ is open", {name->second.value_or(localizedText("App")).toStdString()});
                badgeHelp = localizedText("Skipped while the app is running");
            } else if (status->kind == CacheItemStatus::Kind::exception) {
                badge = localizedText("Keeps data");
                badgeHelp = kit(status->detail);
            }
        }
        list.append(QVariantMap{
            {QStringLiteral("url"), fileUrl(item->url)},
            {QStringLiteral("name"), displayString(lastPathComponent(item->url))},
            {QStringLiteral("isFolder"), item->identity && item->identity->item.isDirectory.value_or(false)},
            {QStringLiteral("pathText"), displayString(item->url)},
            {QStringLiteral("size"), static_cast<qint64>(item->size)},
            {QStringLiteral("sizeText"), byteSizeText(item->size)},
            {QStringLiteral("dateText"), dated && item->date ? shortDateText(*item->date) : QString()},
            {QStringLiteral("badgeText"), badge},
            {QStringLiteral("badgeHelp"), badgeHelp},
        });
    }
    return list;
}

QVariantMap QuickCleanModel::trashMeasurement() const {
    const std::optional<TrashSummary> summary = app_ ? app_->trashSummary() : std::nullopt;
    QVariantMap values;
    QString measure = QStringLiteral("dash");
    // "loading" appears only while there is no summary yet; a later measurement leaves the
    // previous size on screen.
    if (app_ && app_->measuringTrash() && !summary) {
        measure = QStringLiteral("loading");
    } else if (summary) {
        measure = QStringLiteral("size");
        values[QStringLiteral("sizeText")] = byteSizeText(summary->totalSize());
        values[QStringLiteral("countText")] = itemCountText(static_cast<int64_t>(summary->itemCount()));
    }
    values[QStringLiteral("measure")] = measure;
    const bool moveRunning = app_ && app_->isTrashRunning();
    values[QStringLiteral("emptyTrashEnabled")] =
        app_ && !moveRunning && !(summary && summary->isEmpty() && !summary->homeBinUnreadable());
    QVariantList bins;
    if (summary) {
        for (const TrashBinContents& contents : summary->nonEmptyBins()) {
            bins.append(QVariantMap{
                {QStringLiteral("name"), contents.bin.isHome ? localizedText("Home") : displayString(contents.bin.volumeName)},
                {QStringLiteral("symbol"), contents.bin.isHome ? QStringLiteral("trash") : QStringLiteral("externaldrive")},
                {QStringLiteral("countText"), itemCountText(static_cast<int64_t>(contents.itemCount()))},
                {QStringLiteral("sizeText"), byteSizeText(contents.size)},
            });
        }
    }
    values[QStringLiteral("bins")] = bins;
    values[QStringLiteral("disclosureEnabled")] = !bins.isEmpty();
    return values;
}

QVariantMap QuickCleanModel::rowOf(const CleanupRule& r) const {
    const bool isTrash = r.id == QuickCleanJudge::trashID;
    const bool showOnly = !r.trashesContents();
    auto candidate = candidates_.find(r.id);
    const CleanupCandidate* found = candidate == candidates_.end() ? nullptr : &candidate->second;
    auto view = views_.find(r.id);
    // Gives the reference below something that outlives this call when the rule has no view.
    static const std::vector<size_t> noItems;
    const std::vector<size_t>& visible = view == views_.end() ? noItems : view->second.visible;
    // Show-only rules display their full measured size; the others display what can go now. With
    // 500 bytes found and 200 of them belonging to a running application, a cleanable rule shows
    // 300. Without a candidate or a view the value is 0.
    const int64_t displayed = !found ? 0 : showOnly ? found->totalSize() : view == views_.end() ? 0 : view->second.cleanable;

    QVariantMap row{
        {QStringLiteral("ruleId"), QString::fromStdString(r.id)},
        {QStringLiteral("title"), kit(r.title)},
        {QStringLiteral("detail"), detailText(r, services_.locations)},
        {QStringLiteral("reason"), showOnly ? kit(r.showOnlyReason) : QString()},
        {QStringLiteral("symbol"), QString::fromStdString(r.symbol)},
        {QStringLiteral("showOnly"), showOnly},
        {QStringLiteral("isTrash"), isTrash},
        {QStringLiteral("markHelp"), isTrash ? localizedText("Emptying the Trash deletes permanently")
                                             : localizedText("Shown for information only")},
        // A rule with nothing to clean shows unticked, though it stays chosen
        // for when it has something again.
        {QStringLiteral("checked"), selected_.contains(r.id) && !showOnly && found && displayed > 0},
        {QStringLiteral("checkEnabled"), !showOnly && found && displayed > 0},
        {QStringLiteral("revealEnabled"), found && found->exists},
        {QStringLiteral("expanded"), expanded_.contains(r.id)},
        {QStringLiteral("moreText"), QString()},
        {QStringLiteral("appleCount"), 0},
        {QStringLiteral("appleText"), QString()},
        {QStringLiteral("appleSizeText"), QString()},
        {QStringLiteral("appleItems"), QVariantList()},
        {QStringLiteral("items"), QVariantList()},
        {QStringLiteral("bins"), QVariantList()},
        {QStringLiteral("emptyTrashEnabled"), false},
        {QStringLiteral("sizeText"), QString()},
        {QStringLiteral("countText"), QString()},
    };
    if (isTrash) {
        const QVariantMap trash = trashMeasurement();
        // The Trash's own values replace the defaults set above. The row returns here, so neither
        // loading_ nor a candidate for this rule affects its measure.
        for (auto it = trash.begin(); it != trash.end(); ++it) {
            row[it.key()] = it.value();
        }
        return row;
    }

    QString measure;
    // Loading comes first, so a rule being measured again shows "loading" even with an earlier
    // candidate, whose size and count are still filled in below.
    if (loading_.contains(r.id)) {
        measure = QStringLiteral("loading");
    } else if (!found) {
        measure = QStringLiteral("dash");
    } else if (found->exists) {
        measure = QStringLiteral("size");
    } else {
        measure = QStringLiteral("notFound");
    }
    row[QStringLiteral("measure")] = measure;
    if (found) {
        row[QStringLiteral("sizeText")] = byteSizeText(displayed);
        row[QStringLiteral("countText")] = itemCountText(static_cast<int64_t>(visible.size()));
    }
    row[QStringLiteral("disclosureEnabled")] = found && !visible.empty();
    if (!found) {
        return row;
    }

    std::vector<NotedItem> others;
    std::vector<NotedItem> system;
    // at() relies on apply() having made the notes before any row is built from the new candidate.
    // noteItems() writes an entry even for a candidate without items.
    const std::vector<ItemNote>& notes = notes_.at(r.id);
    for (size_t i : visible) {
        const NotedItem noted{&found->items[i], &notes[i]};
        (notes[i].systemCache ? system : others).push_back(noted);
    }
    // Items of a rule that filters by age show their date.
    row[QStringLiteral("items")] = itemRows(others, r.olderThanDays.has_value());
    if (others.size() > static_cast<size_t>(itemRowLimit)) {
        // The number counts ordinary items beyond the limit: 30 of them give 25 rows and "and 5
        // more…". System caches are not part of it.
        row[QStringLiteral("moreText")] =
            localizedText("and %lld more…", {static_cast<int64_t>(others.size()) - itemRowLimit});
    }
    if (!system.empty()) {
        int64_t systemBytes = 0;
        for (const auto& [item, note] : system) {
            systemBytes = saturatingAdd(systemBytes, std::max<int64_t>(item->size, 0));
        }
        // Count and size cover the whole group, whether or not it is unfolded or included in the
        // clean. The item list is built only while showsAppleCaches_ is set, and it may be shorter
        // than the count because of the row limit.
        row[QStringLiteral("appleCount")] = static_cast<int>(system.size());
        row[QStringLiteral("appleText")] = localizedText("System caches (%lld)", {static_cast<int64_t>(system.size())});
        row[QStringLiteral("appleSizeText")] = byteSizeText(systemBytes);
        row[QStringLiteral("appleItems")] = showsAppleCaches_ ? itemRows(system, false) : QVariantList();
    }
    return row;
}

} // namespace dustmere::app
