#pragma once

#include "base/LoadReport.h"
#include "history/ScanHistoryStore.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dustmere {

// A recently scanned folder, read back from its newest saved summary, with
// the total of the scan before it.
struct RecentScanTarget {
    std::string rootPath;
    TimePoint date;
    int64_t totalSize = 0;
    std::optional<int64_t> previousTotal;
    std::optional<TimePoint> previousDate;

    // Folders are identified by their exact path.
    const std::string& id() const { return rootPath; }
    const std::string& url() const { return rootPath; }
    std::string name() const;
    std::optional<int64_t> change() const;

    using Exclusion = std::function<bool(const std::string&, TimePoint)>;

    // Newest first, at most `limit`; folders the predicate excludes (removed
    // by the user at or after the given time) do not use up a place. Never
    // fails: what can't be read is left out, and the summary files passed
    // over that way are named in the report.
    static Loaded<std::vector<RecentScanTarget>> loadWithReport(const ScanHistoryStore& store, int limit,
                                                                const Exclusion& isExcluded);
    static std::vector<RecentScanTarget> load(const ScanHistoryStore& store, int limit, const Exclusion& isExcluded) {
        return loadWithReport(store, limit, isExcluded).value;
    }

    bool operator==(const RecentScanTarget&) const = default;
};

// The user's starred folders in the order they were starred, at most 24 added;
// one folder is starred once however its path is written ("/a/b/" and "/a/b").
struct StarredTargets {
    static constexpr size_t maxCount = 24;

    std::vector<std::string> paths;

    StarredTargets() = default;
    explicit StarredTargets(const std::vector<std::string>& paths);

    static std::string key(std::string_view path);
    bool contains(std::string_view path) const;
    bool add(std::string_view path);
    void remove(std::string_view path);
    // A starred folder that moved: the entry takes the new path in place, or
    // goes when the new path is starred already.
    void replace(std::string_view oldPath, std::string_view newPath);

    bool operator==(const StarredTargets&) const = default;
};

} // namespace dustmere
