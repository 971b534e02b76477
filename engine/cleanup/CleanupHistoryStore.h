#pragma once

#include "base/LoadReport.h"
#include "cleanup/CleanupRecord.h"
#include "cleanup/CleanupTotals.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace dustmere {

class StoreFolder;

// The cleanup history on disk: one JSON file per record, named by its time in
// milliseconds (15 digits) and its identifier, and "totals.json" with the
// lifetime totals. Keeps nothing in memory; every call goes to the disk.
//
// The history lists what the user deleted: its folders are made 0700 and its
// files 0600. It works relative to its folder opened without following a
// link: a link at the folder's place is reported, never written through or
// pruned in. Every operation holds the folder's StoreLock, so that two
// cleanups finishing together, in one process or in two, never lose one of
// their totals. Calls block; run them off the main thread.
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
    // What can be read of the totals: zero when the file is missing; a
    // damaged file keeps the values it still holds and is named in the report.
    Loaded<CleanupTotals> loadTotalsWithReport() const;
    CleanupTotals loadTotals() const { return loadTotalsWithReport().value; }
    // A damaged totals file is copied aside ("totals.json.damaged-<ms>")
    // before it is replaced; one that cannot be read at all is not replaced.
    std::error_code saveTotals(const CleanupTotals& totals) const;
    // Reads, changes and writes the totals as one step.
    std::error_code updateTotals(const std::function<void(CleanupTotals&)>& change) const;
    // Newest first by the time in the file name; the files that cannot be
    // read are left out and named in the report.
    Loaded<std::vector<CleanupRecord>> loadAllWithReport() const;
    std::vector<CleanupRecord> loadAll() const { return loadAllWithReport().value; }
    std::optional<CleanupRecord> load(const Uuid& id) const;
    // Removes the record files older than the retention; gives how many.
    int prune(TimePoint now) const;
    // Removes every record file and the totals; gives how many records.
    int clear() const;

private:
    // Makes the folder, takes its lock for writing and runs the step in it.
    std::error_code changing(const std::function<std::error_code(const StoreFolder&)>& step) const;
    std::error_code writeLocked(const StoreFolder& folder, const CleanupRecord& record) const;

    std::string directory_;
    std::chrono::seconds retention_;
};

} // namespace dustmere
