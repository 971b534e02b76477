#pragma once

#include "base/IsoDate.h"
#include "base/Uuid.h"
#include "trash/SweepRecord.h"
#include "trash/TrashIdentity.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

struct TrashReport;
struct TrashSummary;
struct EmptyTrashReport;

// Where a cleanup came from.
enum class CleanupSource {
    smartScan,
    collector,
    quickClean,
    duplicates,
    uninstaller,
    developerJunk,
    largeFiles,
    diskMap,
    emptyTrash,
    thinSnapshots,
};

inline constexpr std::array<CleanupSource, 10> allCleanupSources{
    CleanupSource::smartScan,   CleanupSource::collector,     CleanupSource::quickClean, CleanupSource::duplicates,
    CleanupSource::uninstaller, CleanupSource::developerJunk, CleanupSource::largeFiles, CleanupSource::diskMap,
    CleanupSource::emptyTrash,  CleanupSource::thinSnapshots,
};

std::string_view toString(CleanupSource source);
std::optional<CleanupSource> cleanupSourceFromString(std::string_view raw);
std::string_view label(CleanupSource source);      // "Smart Scan", "Large & Old Files", …
std::string_view symbolName(CleanupSource source); // the symbol shown beside it
// Emptying the Trash and thinning snapshots leave nothing to put back.
bool deletesPermanently(CleanupSource source);

// One cleanup of the history: where it came from, when it finished and what
// became of each item, with what a later put back needs.
struct CleanupRecord {
    enum class Status { moved, deleted, skipped, failed, restored };

    struct Entry {
        std::string path; // the original path ("Local snapshots" for a thinning)
        int64_t size = 0;
        std::optional<std::string> trashedPath;
        Status status = Status::moved;
        std::optional<std::string> reason;
        std::optional<TrashIdentity> identity;
        // The folder a moved item left, so that a put back goes into that
        // folder only; absent in records written before it was kept.
        std::optional<TrashIdentity> originalFolder;

        Entry() = default;
        // A negative size becomes 0.
        Entry(std::string path, int64_t size, std::optional<std::string> trashedPath, Status status,
              std::optional<std::string> reason, std::optional<TrashIdentity> identity,
              std::optional<TrashIdentity> originalFolder = std::nullopt);

        const std::string& id() const { return path; }
        std::string_view name() const;
        bool operator==(const Entry&) const = default;
    };

    static constexpr std::string_view notAttemptedReason = "Not attempted: stopped before reaching it";

    Uuid id;
    TimePoint date;
    CleanupSource source = CleanupSource::collector;
    std::vector<Entry> entries;
    bool cancelled = false;
    std::optional<int64_t> measuredFreed;
    std::optional<std::string> note;

    size_t count(Status status) const;
    int64_t bytes(Status status) const;
    size_t notDoneCount() const { return count(Status::failed) + count(Status::skipped); }
    bool isPartial() const { return cancelled || notDoneCount() > 0; }
    int64_t sweptBytes() const { return bytes(Status::moved); }
    // The measured rise of free space when there is one (even 0), else what was deleted.
    int64_t freedBytes() const { return measuredFreed ? *measuredFreed : bytes(Status::deleted); }
    // Moved entries whose place in the Trash is known.
    std::vector<Entry> restorableEntries() const;
    // Marks the moved entries with these paths restored; gives whether any changed.
    bool markRestored(const std::set<std::string>& paths);
    // A sweep to put the restorable entries back, or nothing when there are none.
    std::optional<SweepRecord> sweepRecord() const;

    // "Moved 3 items to the Trash · 1 failed"
    std::string summary() const;

    static CleanupRecord fromTrashReport(const Uuid& id, TimePoint date, CleanupSource source,
                                         const TrashReport& report, std::vector<Entry> leadEntries);
    static CleanupRecord fromEmptyTrash(TimePoint date, const TrashSummary& summary, const EmptyTrashReport& report,
                                        std::optional<int64_t> measuredFreed);
    static CleanupRecord thinnedSnapshots(TimePoint date, int64_t requestedBytes, bool succeeded,
                                          std::string_view toolOutput);

    bool operator==(const CleanupRecord&) const = default;
};

std::string_view toString(CleanupRecord::Status status);
std::optional<CleanupRecord::Status> cleanupStatusFromString(std::string_view raw);

// The stored form: absent values are left out, the identifier in upper case.
nlohmann::json toJson(const CleanupRecord& record);
// Nothing when a required key is missing, a value has the wrong type, or a
// source or status is unknown: such a record cannot be read at all.
std::optional<CleanupRecord> cleanupRecordFromJson(const nlohmann::json& json);

} // namespace dustmere
