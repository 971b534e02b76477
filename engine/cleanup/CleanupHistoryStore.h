#pragma once

#include "cleanup/CleanupRecord.h"
#include "cleanup/CleanupTotals.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace dustmere {

// The cleanup history on disk: one JSON file per record, named by its time in
// milliseconds (15 digits) and its identifier, and "totals.json" with the
// lifetime totals. Keeps nothing in memory; every call goes to the disk.
//
// Every operation on one folder holds that folder's lock, shared by all
// stores of the process that use the folder, so that two cleanups finishing
// together never lose one of their totals. Calls block; run them off the
// main thread.
class CleanupHistoryStore {
public:
    CleanupHistoryStore(std::string_view directory, int retentionDays);

    // <data home>/Dustmere/Cleanup History
    static std::string defaultDirectory();
    static std::string fileName(const CleanupRecord& record);
    static bool isRecordFileName(std::string_view name);

    const std::string& directory() const { return directory_; }
    std::chrono::seconds retention() const { return retention_; }

    // Writes the record; a record already stored under the same identifier
    // is replaced in its own file, so one identifier always has one file.
    std::error_code write(const CleanupRecord& record) const;
    // Writes the record, then adds it to the totals.
    std::error_code append(const CleanupRecord& record) const;
    // Zero totals when the file is missing or cannot be read.
    CleanupTotals loadTotals() const;
    std::error_code saveTotals(const CleanupTotals& totals) const;
    // Reads, changes and writes the totals as one step.
    std::error_code updateTotals(const std::function<void(CleanupTotals&)>& change) const;
    // Newest first by the time in the file name; unreadable files left out.
    std::vector<CleanupRecord> loadAll() const;
    std::optional<CleanupRecord> load(const Uuid& id) const;
    // Removes the record files older than the retention; gives how many.
    int prune(TimePoint now) const;
    // Removes every record file and the totals; gives how many records.
    int clear() const;

private:
    std::mutex& folderLock() const;
    std::vector<std::string> recordFileNames() const;
    std::error_code writeLocked(const CleanupRecord& record) const;
    CleanupTotals loadTotalsLocked() const;
    std::error_code saveTotalsLocked(const CleanupTotals& totals) const;

    std::string directory_;
    std::chrono::seconds retention_;
};

} // namespace dustmere
