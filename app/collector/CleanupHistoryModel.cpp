/*
 * Mirrors the cleanup log on disk in `state_` and keeps the two in step. An edit is a `Step`
 * passed to `change()`, which can apply it to memory at once, keep it for a load under way, or
 * both; where the store is affected too, a matching job goes to `storeQueue_`. `load()` reads on
 * that worker, replays the kept steps on the result and swaps it in. `publish()` then rebuilds the
 * rows and tells the views. Jobs on the worker use copies of the store and of their arguments, so
 * `state_` stays with the main thread.
 */
#include "collector/CleanupHistoryModel.h"

#include "collector/CleanupDates.h"
#include "collector/ItemReveal.h"
#include "core/AppModel.h"
#include "core/AppModelServices.h"
#include "core/ApplicationShared.h"
#include "core/BackgroundTask.h"
#include "core/PathUrl.h"
#include "core/TextTables.h"

#include "base/ByteSize.h"
#include "base/Paths.h"
#include "base/Saturating.h"
#include "sys/FileStat.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace dustmere::app {
namespace {

// A put back's item as the log knows it: where it stood and where it went.
std::string restoreKey(std::string_view original, std::string_view trashed) {
    // The NUL between the parts can't occur in a path, so two pairs never share a key. Without it,
    // "/a" with "/b/c" and "/a/b" with "/c" would both read "/a/b/c".
    std::string key(original);
    key.push_back('\0');
    key.append(trashed);
    return key;
}

// Marks the moved entries of the record that were put back. Gives nothing
// when none was, else the bytes no longer in the Trash because of it.
std::optional<int64_t> markRecord(CleanupRecord& record, const std::set<std::string>& keys) {
    // Both paths must match: an item of the same original path that went elsewhere in the Trash
    // belongs to another cleanup and keeps its status.
    std::set<std::string> paths;
    for (const CleanupRecord::Entry& entry : record.entries) {
        if (entry.status == CleanupRecord::Status::moved && entry.trashedPath &&
            keys.contains(restoreKey(entry.path, *entry.trashedPath))) {
            paths.insert(entry.path);
        }
    }
    // Read before `markRestored` changes the statuses, as the result is the difference: 500 bytes
    // moved before and 300 after give 200. The clamp below keeps the result from going negative.
    const int64_t before = record.bytes(CleanupRecord::Status::moved);
    if (paths.empty() || !record.markRestored(paths)) {
        return std::nullopt;
    }
    return std::max<int64_t>(saturatingSubtract(before, record.bytes(CleanupRecord::Status::moved)), 0);
}

bool hasRestorableEntry(const CleanupRecord& record) { return !record.restorableEntries().empty(); }

// A record whose copy of at least one restorable entry is still in the Trash.
bool stillInTrash(const CleanupRecord& record) {
    // One copy found is enough, so a record put back in part still counts. This touches the disk
    // for each entry until the first hit, which is why `load()` calls it on the worker. The
    // dereference relies on restorable entries having a trashed path.
    for (const CleanupRecord::Entry& entry : record.restorableEntries()) {
        if (FileStat::lstat(*entry.trashedPath)) {
            return true;
        }
    }
    return false;
}

} // namespace

CleanupHistoryModel::CleanupHistoryModel(std::optional<CleanupHistoryStore> store, QObject* parent)
    : CleanupLog(parent), store_(std::move(store)), rows_(new CleanupHistoryRows(this)) {
    // The order also rests on the `start()` calls here passing no priority; a job given a higher
    // one would overtake those waiting.
    storeQueue_.setMaxThreadCount(1);
    storeQueue_.setObjectName(QStringLiteral("cleanup-history"));
}

// Lets queued writes finish, so a cleanup recorded just before the application quits still reaches
// the disk.
CleanupHistoryModel::~CleanupHistoryModel() { storeQueue_.waitForDone(); }

CleanupHistoryModel& CleanupHistoryModel::shared() {
    return applicationShared<CleanupHistoryModel>([](QObject* parent) {
        // The store takes its retention in days: 7,776,000 / 86,400 = 90.
        return new CleanupHistoryModel(
            CleanupHistoryStore(normalizePath(CleanupHistoryStore::defaultDirectory()), retentionSeconds / 86'400),
            parent);
    });
}

AppModel* CleanupHistoryModel::model() const { return app_.data(); }

// Accepts null, which detaches. The old model is disconnected first so that its trash runs no
// longer signal through this object.
void CleanupHistoryModel::attach(AppModel* model) {
    if (app_) {
        disconnect(app_, nullptr, this, nullptr);
    }
    app_ = model;
    if (model) {
        connect(model, &AppModel::trashProgressChanged, this, &CleanupHistoryModel::canPutBackNowChanged);
        // `QPointer` is already cleared when `destroyed` is emitted, so whoever rereads
        // `canPutBackNow()` then gets false.
        connect(model, &QObject::destroyed, this, &CleanupHistoryModel::canPutBackNowChanged);
    }
    emit canPutBackNowChanged();
    if (didPrune_ || !store_) {
        return;
    }
    // Set only when there is a store to prune. The job is queued, so a load asked for afterwards
    // reads the folder once pruning has run.
    didPrune_ = true;
    storeQueue_.start([store = *store_] { store.prune(std::chrono::system_clock::now()); });
}

void CleanupHistoryModel::load() {
    if (!store_) {
        setHasLoaded();
        return;
    }
    const uint64_t generation = ++loadGeneration_;
    loadPending_ = true;
    // Steps from before this point can go: a cleanup recorded earlier has its append queued ahead
    // of this read. Replaying it as well would count its bytes twice in the totals.
    sinceLoad_.clear();
    runInBackground(
        storeQueue_, this,
        [store = *store_] {
            LoadResult loaded;
            Loaded<std::vector<CleanupRecord>> records = store.loadAllWithReport();
            Loaded<CleanupTotals> totals = store.loadTotalsWithReport();
            // The Trash is checked while the records are still in `records`; they are moved out
            // right after the loop.
            for (const CleanupRecord& record : records.value) {
                if (stillInTrash(record)) {
                    loaded.state.restorable.insert(record.id);
                }
            }
            loaded.state.records = std::move(records.value);
            loaded.state.totals = totals.value;
            loaded.unreadableRecords = records.report.skippedRecords;
            loaded.folderRefused = records.report.refusedFolder.has_value();
            // A refused folder has a note of its own in `loadNote()`, so it doesn't count as
            // damaged totals as well.
            loaded.totalsDamaged = !totals.report.isClean() && !totals.report.refusedFolder;
            return loaded;
        },
        [this, generation](TaskResult<LoadResult> result) {
            if (generation != loadGeneration_) {
                return; // a newer load was asked for: only that one publishes
            }
            loadPending_ = false;
            // Taken out before the result is looked at, so a failed load leaves no steps behind
            // for a later one.
            std::vector<Step> since = std::move(sinceLoad_);
            sinceLoad_.clear();
            if (!result.hasValue()) {
                setHasLoaded(); // nothing readable: what memory holds stays
                return;
            }
            LoadResult& loaded = result.value();
            // Replayed in the order they were made. With a clear and then a new cleanup during the
            // read, the loaded list is emptied first and ends up holding just the new record.
            for (const Step& step : since) {
                step(loaded.state);
            }
            state_ = std::move(loaded.state);
            unreadableRecords_ = loaded.unreadableRecords;
            totalsDamaged_ = loaded.totalsDamaged;
            folderRefused_ = loaded.folderRefused;
            // The rows are in place before `hasLoadedChanged` goes out, so a view that waits for
            // it finds them filled.
            publish();
            setHasLoaded();
        });
}

// During a reload a step runs twice, on the old state now and on the loaded one later, so it must
// depend on nothing but its captured values and the `State` it is given. With no load pending and
// `now` false the step is dropped; the first load then reads the change from disk.
void CleanupHistoryModel::change(const Step& step, bool now) {
    if (loadPending_) {
        sinceLoad_.push_back(step);
    }
    if (now) {
        step(state_);
        publish();
    }
}

// The rows are set before the signal, so handlers see rows and totals of the same state. The clock
// is asked anew each time, which keeps day titles such as "Today" current with every publish.
void CleanupHistoryModel::publish() {
    rows_->setRows(CleanupHistoryRows::rowsOf(state_.records, state_.restorable, dayClock()));
    emit historyChanged();
}

void CleanupHistoryModel::setHasLoaded() {
    if (!hasLoaded_) {
        hasLoaded_ = true;
        emit hasLoadedChanged();
    }
}

Uuid CleanupHistoryModel::record(CleanupRecord record) {
    // Copied now because the record is moved into the store job before the return.
    const Uuid id = record.id;
    // Before the first load a cleanup reaches memory through that load.
    change(
        [record](State& state) {
            state.totals.add(record);
            if (hasRestorableEntry(record)) {
                state.restorable.insert(record.id);
            }
            // Inserted in front to keep the list newest first.
            state.records.insert(state.records.begin(), record);
        },
        hasLoaded_);
    if (store_) {
        storeQueue_.start([store = *store_, record = std::move(record)] { store.append(record); });
    }
    return id;
}

void CleanupHistoryModel::markRestored(const std::vector<std::pair<std::string, std::string>>& restored) {
    if (restored.empty() || !store_) {
        return;
    }
    std::set<std::string> keys;
    for (const auto& [original, trashed] : restored) {
        // Normalized so that differently spelled forms of a path give the same key; the entries'
        // own paths are compared as they are stored.
        keys.insert(restoreKey(normalizePath(original), normalizePath(trashed)));
    }
    change(
        [keys](State& state) {
            int64_t putBack = 0;
            for (CleanupRecord& record : state.records) {
                putBack = saturatingAdd(putBack, markRecord(record, keys).value_or(0));
                // A record that still has other entries to put back keeps its offer.
                if (!hasRestorableEntry(record)) {
                    state.restorable.erase(record.id);
                }
            }
            state.totals.removeSwept(putBack);
        },
        hasLoaded_);
    // The same on disk, after every write asked for before (the sweep's own
    // record among them), whichever logged cleanup the items came from.
    storeQueue_.start([store = *store_, keys] {
        int64_t putBack = 0;
        for (CleanupRecord& record : store.loadAll()) {
            // No value means nothing matched and the file is left alone. A value of 0, as for an
            // empty file put back, still rewrites the record for its new status but leaves the
            // totals untouched.
            if (std::optional<int64_t> bytes = markRecord(record, keys)) {
                putBack = saturatingAdd(putBack, *bytes);
                store.write(record);
            }
        }
        if (putBack > 0) {
            store.updateTotals([putBack](CleanupTotals& totals) { totals.removeSwept(putBack); });
        }
    });
}

// Looks the record up in the state it is given, so it also works when replayed on a loaded list.
// Only the entries' statuses count here; the Trash isn't checked. A record that is gone is
// skipped.
void CleanupHistoryModel::refreshRestorable(const Uuid& id) {
    change(
        [id](State& state) {
            auto found = std::find_if(state.records.begin(), state.records.end(),
                                      [&id](const CleanupRecord& record) { return record.id == id; });
            if (found != state.records.end() && hasRestorableEntry(*found)) {
                state.restorable.insert(id);
            }
        },
        hasLoaded_);
}

void CleanupHistoryModel::presentLog(const Uuid& id) {
    for (const CleanupRecord& record : state_.records) {
        if (record.id == id) {
            setPresentedLog(record);
            return;
        }
    }
    if (store_) {
        attemptPresent(id, 1);
    }
}

void CleanupHistoryModel::presentLog(const QString& id) {
    if (std::optional<Uuid> uuid = Uuid::parse(id.toStdString())) {
        presentLog(*uuid);
    }
}

// Attempts run from 1 to `presentAttempts`. With 10 attempts and 100 ms between them, the last
// read starts after at least 900 ms, and then the request ends silently. The timer is bound to
// this object, so it doesn't fire once the model is gone.
void CleanupHistoryModel::attemptPresent(const Uuid& id, int attempt) {
    runInBackground(
        storeQueue_, this, [store = *store_, id] { return store.load(id); },
        [this, id, attempt](TaskResult<std::optional<CleanupRecord>> found) {
            if (found.hasValue() && found.value()) {
                setPresentedLog(std::move(*found.value()));
                return;
            }
            if (attempt < presentAttempts) {
                QTimer::singleShot(presentRetryMilliseconds, this, [this, id, attempt] { attemptPresent(id, attempt + 1); });
            }
        });
}

void CleanupHistoryModel::clearPresentedLog() { setPresentedLog(std::nullopt); }

void CleanupHistoryModel::setPresentedLog(std::optional<CleanupRecord> record) {
    // Presenting an equal record again emits nothing.
    if (record == presentedLog_) {
        return;
    }
    presentedLog_ = std::move(record);
    emit presentedLogChanged();
}

QVariant CleanupHistoryModel::presentedLogValue() const {
    return presentedLog_ ? QVariant::fromValue(CleanupLogView(*presentedLog_, dayClock().timeZone)) : QVariant();
}

bool CleanupHistoryModel::canPutBackNow() const { return app_ && !app_->isTrashRunning(); }

void CleanupHistoryModel::putBack(const CleanupRecord& record) {
    if (!app_) {
        return;
    }
    // Taken from the record before the state changes; without anything to sweep back the offer
    // stays as it is.
    std::optional<SweepRecord> sweep = record.sweepRecord();
    if (!sweep) {
        return;
    }
    // Applied even before the first load. The offer is withdrawn before the run starts, so the row
    // can't offer the same items meanwhile; `refreshRestorable()` can bring it back.
    change([id = record.id](State& state) { state.restorable.erase(id); }, true);
    app_->putBackFromHistory(std::move(*sweep));
}

void CleanupHistoryModel::putBack(const QVariant& log) {
    if (log.canConvert<CleanupLogView>()) {
        const CleanupLogView view = log.value<CleanupLogView>();
        // `record()` dereferences the view's pointer, which a default-made view doesn't have.
        if (view.isValid()) {
            putBack(view.record());
        }
    }
}

void CleanupHistoryModel::putBackRecord(const QString& id) {
    const std::optional<Uuid> uuid = Uuid::parse(id.toStdString());
    for (const CleanupRecord& record : state_.records) {
        if (uuid && record.id == *uuid) {
            putBack(CleanupRecord(record)); // the list changes under the reference
            return;
        }
    }
}

void CleanupHistoryModel::clear() {
    // If a load is pending, the step is kept as well and wipes what was read before the store's
    // own clear runs.
    change([](State& state) { state = State(); }, true);
    if (store_) {
        storeQueue_.start([store = *store_] { store.clear(); });
    }
}

QVariant CleanupHistoryModel::logView(const QString& id) const {
    const std::optional<Uuid> uuid = Uuid::parse(id.toStdString());
    for (const CleanupRecord& record : state_.records) {
        if (uuid && record.id == *uuid) {
            // The view holds a copy, so an open sheet doesn't follow later changes to the list.
            return QVariant::fromValue(CleanupLogView(record, dayClock().timeZone));
        }
    }
    return {};
}

void CleanupHistoryModel::revealEntry(const QVariant& entry) {
    if (!entry.canConvert<CleanupLogEntryView>()) {
        return;
    }
    revealCleanupEntry(entry.value<CleanupLogEntryView>().entry(), this,
                       app_ ? app_->openUrl() : OpenUrl(AppModelServices::openWithDesktop));
}

void CleanupHistoryModel::copyEntryPath(const QVariant& entry) const {
    if (!entry.canConvert<CleanupLogEntryView>()) {
        return;
    }
    // Where the item was, never where it went in the Trash.
    QGuiApplication::clipboard()->setText(displayString(entry.value<CleanupLogEntryView>().entry().path));
}

QString CleanupHistoryModel::totalsText() const {
    const CleanupTotals& totals = state_.totals;
    if (totals.isEmpty()) {
        return localizedText("Nothing cleaned yet");
    }
    QStringList parts;
    // Stands even at zero once the totals aren't empty; the other two parts appear only when they
    // have something to say.
    parts << localizedText("%@ moved to the Trash", {ByteSize::string(totals.swept)});
    if (totals.freed > 0) {
        parts << localizedText("%@ freed", {ByteSize::string(totals.freed)});
    }
    if (totals.since) {
        parts << localizedText("since %@", {abbreviatedDateText(*totals.since, dayClock().timeZone).toStdString()});
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString CleanupHistoryModel::loadNote() const {
    QStringList notes;
    if (folderRefused_) {
        notes << localizedText("The history's folder is a link to another place, so Dustmere doesn't use it.");
    }
    if (unreadableRecords_ > 0) {
        notes << localizedText("%lld logged cleanups couldn't be read.", {int64_t{unreadableRecords_}});
    }
    if (totalsDamaged_) {
        notes << localizedText("The lifetime total couldn't be read in full.");
    }
    return notes.join(QLatin1Char(' '));
}

void CleanupHistoryModel::setDayClock(std::function<DayClock()> clock) {
    dayClock_ = std::move(clock);
    // Published at once, since a new day or time zone can change day titles, grouping and times.
    publish();
}

DayClock CleanupHistoryModel::dayClock() const { return dayClock_ ? dayClock_() : DayClock::system(); }

void CleanupHistoryModel::waitForStore() { storeQueue_.waitForDone(); }

// Without a store the step is dropped. It runs off the main thread, so it must not touch the
// model's state.
void CleanupHistoryModel::runOnStore(std::function<void(const CleanupHistoryStore&)> step) {
    if (store_) {
        storeQueue_.start([store = *store_, step = std::move(step)] { step(store); });
    }
}

} // namespace dustmere::app
