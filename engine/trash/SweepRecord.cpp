/*
 * Keeps the record of a sweep in step with what can still be undone. Entries hold normalised
 * paths, and paths coming from outside are normalised before they are looked up, so plain string
 * comparison is enough. Entries go when their item is removed from the Trash, and after a put back
 * only those worth another try remain.
 */
#include "trash/SweepRecord.h"

#include "base/Paths.h"
#include "trash/RestoreReport.h"
#include "trash/SweepRestorer.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>

namespace dustmere {

SweepRecord::Entry::Entry(std::string_view original, std::string_view trashed, int64_t size,
                          std::optional<TrashIdentity> identity, std::optional<TrashIdentity> originalFolder)
    : original(normalizePath(original)), trashed(normalizePath(trashed)), size(std::max<int64_t>(size, 0)),
      identity(std::move(identity)), originalFolder(std::move(originalFolder)) {}

int64_t SweepRecord::totalSize() const {
    return std::accumulate(entries.begin(), entries.end(), int64_t{0},
                           [](int64_t sum, const Entry& entry) { return sum + entry.size; });
}

std::vector<SweepRecord> SweepRecord::pruned(std::vector<SweepRecord> sweeps, std::span<const std::string> removed) {
    // With nothing removed the sweeps come back untouched, even one that has no entries.
    if (removed.empty() || sweeps.empty()) {
        return sweeps;
    }
    std::unordered_set<std::string> gone;
    for (const std::string& url : removed) {
        gone.insert(normalizePath(url));
    }
    // Looks up each leading part of the path: for /t/files/a/b that is /t, /t/files, /t/files/a
    // and then the whole. Going by whole components keeps a removed /t/files/a from matching
    // /t/files/ab.
    auto isGone = [&](const std::string& trashed) {
        std::string prefix;
        for (std::string_view piece : pathComponents(trashed)) {
            prefix += '/';
            prefix += piece;
            if (gone.contains(prefix)) {
                return true;
            }
        }
        return false;
    };
    std::vector<SweepRecord> kept;
    for (SweepRecord& sweep : sweeps) {
        std::erase_if(sweep.entries, [&](const Entry& entry) { return isGone(entry.trashed); });
        if (!sweep.entries.empty()) {
            kept.push_back(std::move(sweep));
        }
    }
    return kept;
}

std::optional<SweepRecord> SweepRecord::remainder(const RestoreReport& report) const {
    std::unordered_set<std::string> again;
    for (const std::string& url : report.unverified) {
        again.insert(normalizePath(url));
    }
    for (const TrashFailure& failure : report.failures) {
        // A different item under the name would be refused again, so that entry is given up. The
        // message text is what marks this case, so restore has to report it with the same
        // constant.
        if (failure.message != SweepRestorer::mismatchText) {
            again.insert(normalizePath(failure.url));
        }
    }
    SweepRecord rest{id, date, {}};
    for (const Entry& entry : entries) {
        if (again.contains(entry.original)) {
            rest.entries.push_back(entry);
        }
    }
    if (rest.entries.empty()) {
        return std::nullopt;
    }
    return rest;
}

} // namespace dustmere
