/*
 * Turns the filter, the enabled exclusions and the scan tree into a sorted list of items, and
 * keeps the selection and the named filters beside it. A change to the query, the exclusions, the
 * scan result or the tree version goes to scheduleSearch, which queues searchIfKeyChanged; that
 * compares keys and starts search. The tree walk then advances through continueWalk, its records
 * go to a worker for the age test, and storeResult takes what comes back. Such a search needs both
 * an application model and setShown(true), in either order. The kinds stay outside this path and
 * are applied when the stored items are read.
 */
#include "files/LargeFilesModel.h"

#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "core/SharedModels.h"

#include "base/Saturating.h"
#include "base/Uuid.h"

#include <QMetaObject>

#include <algorithm>
#include <iterator>
#include <utility>

namespace dustmere::app {

LargeFilesModel::Services LargeFilesModel::Services::system() { return Services{.defaults = Defaults::standard()}; }

LargeFilesModel::LargeFilesModel(QObject* parent) : LargeFilesModel(Services::system(), parent) {}

// services_ is declared before filtersSetting_, so the defaults are in place when the setting is
// built from them.
LargeFilesModel::LargeFilesModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), filtersSetting_(services_.defaults, filtersKey) {
    exclusions_ = services_.exclusions ? services_.exclusions : &ExclusionStore::shared();
    connect(exclusions_, &ExclusionStore::listChanged, this, &LargeFilesModel::scheduleSearch);
    readSavedFilters();
}

LargeFilesModel::~LargeFilesModel() = default;

LargeFilesModel* LargeFilesModel::create(QQmlEngine* engine, QJSEngine* js) {
    return SharedModels::create<LargeFilesModel>(engine, js);
}

void LargeFilesModel::setAppModel(AppModel* model) {
    if (app_ == model) {
        return;
    }
    if (app_) {
        disconnect(app_, nullptr, this, nullptr);
    }
    app_ = model;
    // Counted here too, because two models can have equal tree versions: the new number makes the
    // next key differ from the last one.
    ++resultSerial_;
    if (app_) {
        connect(app_, &AppModel::resultChanged, this, [this] {
            ++resultSerial_;
            scheduleSearch();
        });
        connect(app_, &AppModel::treeVersionChanged, this, &LargeFilesModel::scheduleSearch);
    }
    // With a null model the queued call returns early, so the items found last stay listed.
    scheduleSearch();
}

void LargeFilesModel::setShown(bool shown) {
    if (shown_ == shown) {
        return;
    }
    shown_ = shown;
    if (!shown_) {
        // A search that was running leaves everything as it is.
        stopWalk();
        search_.cancel();
        // With no key to match, the next showing searches again even if query, tree and result are
        // all unchanged.
        lastKey_.reset();
    }
    emit shownChanged();
    // shown_ is already set, so this queues a search on showing and returns at once on hiding.
    scheduleSearch();
}

// --- The filter ---

void LargeFilesModel::setMinSize(int64_t bytes) {
    if (minSize_ != bytes) {
        minSize_ = bytes;
        filterWasChanged();
    }
}

void LargeFilesModel::setMinAgeDays(std::optional<int64_t> days) {
    if (minAgeDays_ != days) {
        minAgeDays_ = days;
        filterWasChanged();
    }
}

void LargeFilesModel::setBasis(LargeFileAgeBasis basis) {
    if (basis_ != basis) {
        basis_ = basis;
        filterWasChanged();
    }
}

void LargeFilesModel::setPackagesAsItems(bool on) {
    if (packagesAsItems_ != on) {
        packagesAsItems_ = on;
        filterWasChanged();
    }
}

// The kinds are no part of the query. They are applied to items_ at each reading, so only the
// visible rows need a signal.
void LargeFilesModel::setKinds(std::set<LargeFileKindGroup> kinds) {
    if (kinds_ != kinds) {
        kinds_ = std::move(kinds);
        emit kindsChanged();
        emit visibleItemsChanged();
    }
}

QVariant LargeFilesModel::minAgeDaysValue() const {
    return minAgeDays_ ? QVariant(static_cast<qlonglong>(*minAgeDays_)) : QVariant();
}

// An undefined or null value converts to 0, which would mean an age of zero days, so validity is
// tested as well as the conversion. 30 gives 30 days; undefined, null or a text such as "abc"
// gives no age limit.
void LargeFilesModel::setMinAgeDaysValue(const QVariant& days) {
    bool ok = false;
    const qlonglong number = days.toLongLong(&ok);
    setMinAgeDays(days.isValid() && !days.isNull() && ok ? std::optional<int64_t>(number) : std::nullopt);
}

QString LargeFilesModel::basisValue() const { return QString::fromUtf8(toString(basis_)); }

// A text that names no basis leaves the current one in place and emits nothing.
void LargeFilesModel::setBasisValue(const QString& raw) {
    if (std::optional<LargeFileAgeBasis> basis = largeFileAgeBasisFromString(raw.toStdString())) {
        setBasis(*basis);
    }
}

void LargeFilesModel::filterWasChanged() {
    emit filterChanged();
    scheduleSearch();
}

// Clamps only the copy that is searched with: a minimum of -5 searches as 0 while minSize() still
// returns -5. The exclusions are read at each call, so an edited list gives a different key.
LargeFileQuery LargeFilesModel::query() const {
    const ExclusionMatcher exclusions = exclusions_ ? ExclusionMatcher(exclusions_->list().enabledRules())
                                                    : ExclusionMatcher::none();
    return LargeFileQuery(std::max<int64_t>(0, minSize_), minAgeDays_, basis_, packagesAsItems_, itemLimit,
                          exclusions);
}

// --- The search ---

// Several changes in one turn of the event loop (a filter applied sets four
// fields) make one search.
void LargeFilesModel::scheduleSearch() {
    // One queued call serves every change made before it runs, since the key is built only then.
    // While hidden nothing is queued; setShown asks again.
    if (searchQueued_ || !shown_) {
        return;
    }
    searchQueued_ = true;
    QMetaObject::invokeMethod(this, &LargeFilesModel::searchIfKeyChanged, Qt::QueuedConnection);
}

void LargeFilesModel::searchIfKeyChanged() {
    // Cleared before the early returns; otherwise one skipped call would keep later changes from
    // being queued.
    searchQueued_ = false;
    // The screen can be hidden, or the application model can go, between the queueing and this
    // call.
    if (!shown_ || !app_) {
        return;
    }
    RecomputeKey key{query(), app_->treeVersion(), resultSerial_};
    // The inputs can be back where they were: a minimum size set from 100 to 200 and back to 100
    // within one turn queues a call whose key equals the last.
    if (lastKey_ == key) {
        return;
    }
    // Copied out first, because the next line moves the key away.
    const LargeFileQuery current = key.query;
    lastKey_ = std::move(key);
    search(app_->result() ? app_->result()->root : nullptr, current);
}

// Goes past the queue and the key: it searches even while hidden and leaves lastKey_ as it was.
void LargeFilesModel::recompute(const FileNode::Ptr& root) { search(root, query()); }

void LargeFilesModel::search(const FileNode::Ptr& root, const LargeFileQuery& query) {
    // A newer search replaces a running one at once, its walk or its date pass.
    stopWalk();
    search_.cancel();
    if (!root) {
        setItems({});
        return;
    }
    setLoading(true);
    walk_ = std::make_unique<LargeFileWalk>(*root, query.minSize, query.packagesAsItems, query.exclusions);
    // The walk was built from the node behind the pointer, so this hold keeps the tree alive
    // between steps when a new scan replaces it.
    walkRoot_ = root;
    walkQuery_ = query;
    continueWalk(++walkNumber_);
}

// The walk stays on the main thread, where the tree is never changed under
// it, a step per turn of the event loop. A sweep or a new scan between two
// steps changes the search's key, so the walk is replaced before its result
// counts.
void LargeFilesModel::continueWalk(uint64_t walk) {
    // If walk 3 is replaced while its next step is queued, that step arrives with 3, finds 4 and
    // returns. The null test covers a walk stopped without a successor, where the number has not
    // moved.
    if (!walk_ || walk != walkNumber_) {
        return;
    }
    if (!walk_->advance(services_.walkStep)) {
        // Queued instead of looped, so other events are handled between steps. With this as the
        // context, Qt drops the step if the model is destroyed first.
        QMetaObject::invokeMethod(this, [this, walk] { continueWalk(walk); }, Qt::QueuedConnection);
        return;
    }
    // Records and query are moved out before stopWalk, which clears both of their holders.
    std::vector<LargeFileItem> records = walk_->takeItems();
    const LargeFileQuery query = std::move(*walkQuery_);
    stopWalk();
    // Starting the date pass cancels the one before, which then stops at
    // its next item.
    search_.run(
        TaskPriority::userInitiated, this,
        [records = std::move(records), query, readDates = services_.readDates,
         clock = services_.clock](std::stop_token stop) {
            // Works on captured values alone, so the worker reads no member that the main thread
            // may be changing.
            return LargeFileFinder::applyingAge(records, query, clock(), readDates, stop);
        },
        [this](TaskResult<std::vector<LargeFileItem>> found) {
            if (found.hasValue()) {
                storeResult(std::move(found.value()));
            } else {
                // A failed pass keeps the items already listed and just ends the loading state.
                setLoading(false);
            }
        });
}

void LargeFilesModel::stopWalk() {
    // The walk goes before the root it was built over is released.
    walk_.reset();
    walkQuery_.reset();
    // The last hold of a replaced scan's tree may be this one: it is freed
    // off the main thread.
    if (walkRoot_) {
        releaseInBackground(std::exchange(walkRoot_, nullptr));
    }
}

void LargeFilesModel::storeResult(std::vector<LargeFileItem> found) {
    setItems(sortedLargeFiles(std::move(found), sortOrder_, services_.clock()));
    // Both sets are sorted, as set_intersection requires. With a and b selected and b and c
    // listed, b stays selected. The comparison is with items_, not the visible items, so a row
    // hidden by the kinds keeps its selection.
    std::set<std::string> listed;
    for (const LargeFileItem& item : items_) {
        listed.insert(item.url);
    }
    std::set<std::string> kept;
    std::set_intersection(selection_.begin(), selection_.end(), listed.begin(), listed.end(),
                          std::inserter(kept, kept.end()));
    setSelection(std::move(kept));
    // Comes last, so that a slot on loadingChanged already finds the new items and selection.
    setLoading(false);
}

void LargeFilesModel::setItems(std::vector<LargeFileItem> items) {
    // The comparison includes the order, so a new sort that moves rows is signalled and one that
    // moves none is not.
    if (items_ == items) {
        return;
    }
    items_ = std::move(items);
    emit itemsChanged();
    emit visibleItemsChanged();
}

void LargeFilesModel::setLoading(bool loading) {
    if (loading_ != loading) {
        loading_ = loading;
        emit loadingChanged();
    }
}

// --- The result, selection and order ---

std::vector<LargeFileItem> LargeFilesModel::visibleItems() const { return filterByKindGroups(items_, kinds_); }

qint64 LargeFilesModel::visibleBytes() const {
    int64_t total = 0;
    for (const LargeFileItem& item : items_) {
        // Has to follow the same rule as filterByKindGroups, or the total would not belong to the
        // rows that visibleItems() returns.
        if (kinds_.empty() || kinds_.contains(largeFileKindGroup(item.kind))) {
            total = saturatingAdd(total, item.size);
        }
    }
    return total;
}

void LargeFilesModel::setSelection(std::set<std::string> paths) {
    if (selection_ != paths) {
        selection_ = std::move(paths);
        emit selectionChanged();
    }
}

std::vector<LargeFileItem> LargeFilesModel::selectedVisibleItems() const {
    std::vector<LargeFileItem> selected = visibleItems();
    std::erase_if(selected, [this](const LargeFileItem& item) { return !selection_.contains(item.url); });
    return selected;
}

void LargeFilesModel::setSortOrder(std::vector<LargeFileComparator> order) {
    if (sortOrder_ == order) {
        return;
    }
    sortOrder_ = std::move(order);
    emit sortOrderChanged();
    // The order is not in the search key, so no search starts. One still running picks up
    // sortOrder_ when storeResult sorts.
    setItems(sortedLargeFiles(items_, sortOrder_, services_.clock()));
}

// --- Named filters ---

QStringList LargeFilesModel::savedFilterNames() const {
    QStringList names;
    for (const SavedLargeFileFilter& filter : savedFilters_) {
        names << QString::fromStdString(filter.name);
    }
    return names;
}

// Each setter signals by itself, so a slot on filterChanged can see a filter applied in part. The
// search cannot: it is queued and reads the fields after all four are set.
void LargeFilesModel::applyFilter(const SavedLargeFileFilter& filter) {
    setMinSize(filter.minSize);
    setMinAgeDays(filter.minAgeDays);
    setBasis(filter.basis);
    setKinds(filter.kinds);
}

void LargeFilesModel::applyPreset(int index) {
    const std::vector<SavedLargeFileFilter>& presets = SavedLargeFileFilter::presets();
    if (index >= 0 && static_cast<size_t>(index) < presets.size()) {
        applyFilter(presets[static_cast<size_t>(index)]);
    }
}

void LargeFilesModel::applySavedFilter(int index) {
    if (index >= 0 && static_cast<size_t>(index) < savedFilters_.size()) {
        // Passes a copy, because applyFilter emits signals and a slot that saves or deletes a
        // filter would invalidate a reference into savedFilters_.
        applyFilter(SavedLargeFileFilter(savedFilters_[static_cast<size_t>(index)]));
    }
}

void LargeFilesModel::saveCurrentFilter(const QString& name) {
    const std::string trimmed = name.trimmed().toStdString();
    if (trimmed.empty()) {
        return;
    }
    // Replacing means erasing and appending, so the filter gets a new id and moves to the end:
    // saving B over A, B, C leaves A, C, B. Names match exactly, including case.
    std::erase_if(savedFilters_, [&](const SavedLargeFileFilter& filter) { return filter.name == trimmed; });
    savedFilters_.push_back(
        SavedLargeFileFilter::make(Uuid::random().string(), trimmed, minSize_, minAgeDays_, basis_, kinds_));
    emit savedFiltersChanged();
    writeSavedFilters();
}

void LargeFilesModel::deleteSavedFilter(const QString& id) {
    const std::string removed = id.toStdString();
    if (std::erase_if(savedFilters_, [&](const SavedLargeFileFilter& filter) { return filter.id == removed; }) > 0) {
        emit savedFiltersChanged();
    }
    writeSavedFilters();
}

// Runs in the constructor, before anything can be connected, so it emits no signal. Without a
// stored value both lists stay empty.
void LargeFilesModel::readSavedFilters() {
    const std::optional<nlohmann::json> stored = filtersSetting_.read();
    if (!stored) {
        return;
    }
    SavedLargeFileFilter::DecodedList list = SavedLargeFileFilter::decodeJson(*stored);
    if (!list.complete) {
        filtersSetting_.noteDamage();
    }
    savedFilters_ = std::move(list.filters);
    unreadableFilters_ = std::move(list.unreadable);
}

// Elements that did not decode go back after the filters, as they were read;
// the value they came in was copied before this first write over it.
void LargeFilesModel::writeSavedFilters() {
    // If the list cannot be encoded, the stored value stays as it is.
    if (std::optional<std::string> encoded = SavedLargeFileFilter::encodeList(savedFilters_, unreadableFilters_)) {
        filtersSetting_.writeEncoded(*encoded);
    }
}

} // namespace dustmere::app
