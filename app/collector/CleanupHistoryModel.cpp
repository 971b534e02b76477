#include "collector/CleanupHistoryModel.h"

#include "core/AppModel.h"
#include "core/ApplicationShared.h"
#include "core/BackgroundTask.h"

#include "base/Paths.h"
#include "base/Saturating.h"
#include "sys/FileStat.h"

#include <algorithm>
#include <chrono>

namespace dustmere::app {
namespace {

// A put back's item as the log knows it: where it stood and where it went.
std::string restoreKey(std::string_view original, std::string_view trashed) {
    std::string key(original);
    key.push_back('\0');
    key.append(trashed);
    return key;
}

// Marks the moved entries of the record that were put back. Gives nothing
// when none was, else the bytes no longer in the Trash because of it.
std::optional<int64_t> markRecord(CleanupRecord& record, const std::set<std::string>& keys) {
    std::set<std::string> paths;
    for (const CleanupRecord::Entry& entry : record.entries) {
        if (entry.status == CleanupRecord::Status::moved && entry.trashedPath &&
            keys.contains(restoreKey(entry.path, *entry.trashedPath))) {
            paths.insert(entry.path);
        }
    }
    const int64_t before = record.bytes(CleanupRecord::Status::moved);
    if (paths.empty() || !record.markRestored(paths)) {
        return std::nullopt;
    }
    return std::max<int64_t>(saturatingSubtract(before, record.bytes(CleanupRecord::Status::moved)), 0);
}

bool hasRestorableEntry(const CleanupRecord& record) { return !record.restorableEntries().empty(); }

} // namespace

CleanupHistoryModel::CleanupHistoryModel(std::optional<CleanupHistoryStore> store, QObject* parent)
    : QObject(parent), store_(std::move(store)) {
    storeQueue_.setMaxThreadCount(1);
    storeQueue_.setObjectName(QStringLiteral("cleanup-history"));
}

CleanupHistoryModel::~CleanupHistoryModel() { storeQueue_.waitForDone(); }

CleanupHistoryModel& CleanupHistoryModel::shared() {
    return applicationShared<CleanupHistoryModel>([](QObject* parent) {
        return new CleanupHistoryModel(
            CleanupHistoryStore(CleanupHistoryStore::defaultDirectory(), retentionSeconds / 86'400), parent);
    });
}

AppModel* CleanupHistoryModel::model() const { return qobject_cast<AppModel*>(model_.data()); }

void CleanupHistoryModel::attach(AppModel* model) {
    model_ = model;
    if (attached_ || !store_) {
        return;
    }
    attached_ = true;
    runInBackground(
        storeQueue_, this,
        [store = *store_] {
            store.prune(std::chrono::system_clock::now());
            Loaded loaded{store.loadAll(), store.loadTotals(), {}};
            for (const CleanupRecord& record : loaded.records) {
                for (const CleanupRecord::Entry& entry : record.restorableEntries()) {
                    if (FileStat::lstat(*entry.trashedPath)) {
                        loaded.restorable.insert(record.id);
                        break;
                    }
                }
            }
            return loaded;
        },
        [this](TaskResult<Loaded> result) {
            if (!result.hasValue()) {
                return;
            }
            // Cleanups recorded meanwhile were queued after this load: they
            // reach memory with the next one.
            records_ = std::move(result.value().records);
            totals_ = result.value().totals;
            restorableIDs_ = std::move(result.value().restorable);
            loaded_ = true;
            emit recordsChanged();
            emit loadedChanged();
        });
}

Uuid CleanupHistoryModel::record(CleanupRecord record) {
    const Uuid id = record.id;
    if (loaded_) {
        totals_.add(record);
        if (hasRestorableEntry(record)) {
            restorableIDs_.insert(id);
        }
        records_.insert(records_.begin(), record);
        emit recordsChanged();
    }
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
        keys.insert(restoreKey(normalizePath(original), normalizePath(trashed)));
    }
    if (loaded_) {
        int64_t putBack = 0;
        for (CleanupRecord& record : records_) {
            putBack = saturatingAdd(putBack, markRecord(record, keys).value_or(0));
            if (!hasRestorableEntry(record)) {
                restorableIDs_.erase(record.id);
            }
        }
        totals_.removeSwept(putBack);
        emit recordsChanged();
    }
    // The same on disk, after every write asked for before (the sweep's own
    // record among them).
    storeQueue_.start([store = *store_, keys] {
        int64_t putBack = 0;
        for (CleanupRecord& record : store.loadAll()) {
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

void CleanupHistoryModel::refreshRestorable(const Uuid& id) {
    if (!loaded_) {
        return;
    }
    for (const CleanupRecord& record : records_) {
        if (record.id == id && hasRestorableEntry(record)) {
            restorableIDs_.insert(id);
            emit recordsChanged();
            return;
        }
    }
}

void CleanupHistoryModel::waitForStore() { storeQueue_.waitForDone(); }

} // namespace dustmere::app
