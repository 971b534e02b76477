/*
 * Rebuilds the list of recently scanned folders from the scan history, and keeps the list of
 * starred paths. loadWithReport works in two passes: it first ranks the history's subfolders by
 * file names alone, then loads records in that order until the limit is met. What it can't open or
 * load goes into the report and doesn't stop the rest. StarredTargets stores paths as they were
 * given but compares them by their normalized form.
 */
#include "history/RecentScanTarget.h"

#include "base/StoreFolder.h"
#include "base/Paths.h"
#include "base/Saturating.h"

#include <algorithm>

namespace dustmere {

std::string RecentScanTarget::name() const {
    return rootPath == "/" ? rootPath : std::string(lastPathComponent(rootPath));
}

std::optional<int64_t> RecentScanTarget::change() const {
    if (!previousTotal) {
        return std::nullopt;
    }
    // Positive when the folder has grown since the previous scan; extreme totals stop at the
    // limits of 64 bits.
    return saturatingSubtract(totalSize, *previousTotal);
}

Loaded<std::vector<RecentScanTarget>> RecentScanTarget::loadWithReport(const ScanHistoryStore& store, int limit,
                                                                       const Exclusion& isExcluded) {
    struct Root {
        std::string folder;
        std::vector<std::string> files; // newest first
        TimePoint newest;
    };
    Loaded<std::vector<RecentScanTarget>> loaded;
    std::vector<Root> roots;
    std::error_code error;
    std::optional<StoreFolder> history = StoreFolder::open(store.directory(), false, error);
    // A history folder that doesn't exist yet is an ordinary empty history; any other failure to
    // open it is reported.
    if (!history && error != std::errc::no_such_file_or_directory) {
        loaded.report.refusedFolder = store.directory();
    }
    // Empty when there is no history, so the loop below never uses `history` without a value.
    const std::vector<std::string> names =
        history ? history->names().value_or(std::vector<std::string>{}) : std::vector<std::string>{};
    for (const std::string& name : names) {
        std::optional<StoreFolder> folder = name.starts_with(".") ? std::nullopt : history->subfolder(name, false, error);
        if (!folder) {
            continue;
        }
        Root root{folder->path(), {}, {}};
        for (const std::string& file : folder->names().value_or(std::vector<std::string>{})) {
            if (ScanHistoryStore::dateFromFileName(file)) {
                root.files.push_back(file);
            }
        }
        if (root.files.empty()) {
            continue;
        }
        // Relies on the names sorting as text in the order of their dates; the first one's date
        // then stands for the whole folder.
        std::sort(root.files.begin(), root.files.end(), std::greater<>());
        root.newest = *ScanHistoryStore::dateFromFileName(root.files.front());
        roots.push_back(std::move(root));
    }
    std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) { return a.newest > b.newest; });

    std::vector<RecentScanTarget>& result = loaded.value;
    // Tested before the cast below, where a negative limit would become a huge one. The report
    // gathered so far is still returned.
    if (limit < 0) {
        return loaded;
    }
    for (const Root& root : roots) {
        // Counts finished targets, so an excluded folder or one without a readable record doesn't
        // use up a place.
        if (result.size() >= static_cast<size_t>(limit)) {
            break;
        }
        std::optional<ScanSummary> newest;
        std::optional<ScanSummary> previous;
        for (const std::string& file : root.files) {
            std::optional<ScanSummary> summary;
            const std::string path = appendingPathComponent(root.folder, file);
            // A damaged record is noted and the next older one takes its turn: if the newest of
            // three fails, the second becomes the newest and the third may be the previous one.
            // Files older than the previous record are not opened, so damage there goes
            // unreported.
            try {
                summary = ScanHistoryStore::load(path);
            } catch (const std::exception&) {
                ++loaded.report.skippedRecords;
                loaded.report.damagedFiles.push_back(path);
                continue;
            }
            if (!newest) {
                // A record of another root in the same folder is passed over, as its total would
                // make the change meaningless.
                newest = std::move(summary);
            } else if (summary->rootPath == newest->rootPath) {
                previous = std::move(summary);
                break;
            }
        }
        // The exclusion is asked with the newest date that could be loaded, which may be older
        // than the date the folder was ranked by.
        if (!newest || isExcluded(newest->rootPath, newest->date)) {
            continue;
        }
        RecentScanTarget target{newest->rootPath, newest->date, newest->totalSize, std::nullopt, std::nullopt};
        if (previous) {
            target.previousTotal = previous->totalSize;
            target.previousDate = previous->date;
        }
        result.push_back(std::move(target));
    }
    return loaded;
}

// Of several spellings of one path the first is kept. The count is not limited here, only in add.
StarredTargets::StarredTargets(const std::vector<std::string>& given) {
    for (const std::string& path : given) {
        if (!contains(path)) {
            paths.push_back(path);
        }
    }
}

std::string StarredTargets::key(std::string_view path) { return normalizePath(path); }

bool StarredTargets::contains(std::string_view path) const {
    std::string wanted = key(path);
    return std::any_of(paths.begin(), paths.end(), [&](const std::string& p) { return key(p) == wanted; });
}

bool StarredTargets::add(std::string_view path) {
    // False for a full list as well as for a path already starred.
    if (paths.size() >= maxCount || contains(path)) {
        return false;
    }
    paths.emplace_back(path);
    return true;
}

void StarredTargets::remove(std::string_view path) {
    std::string wanted = key(path);
    std::erase_if(paths, [&](const std::string& p) { return key(p) == wanted; });
}

void StarredTargets::replace(std::string_view oldPath, std::string_view newPath) {
    std::string oldKey = key(oldPath);
    std::string newKey = key(newPath);
    auto found = std::find_if(paths.begin(), paths.end(), [&](const std::string& p) { return key(p) == oldKey; });
    if (found == paths.end()) {
        return;
    }
    // Leaves out the found entry itself, or changing just the spelling of a path would count as a
    // duplicate and remove the star.
    bool starredElsewhere = std::any_of(paths.begin(), paths.end(), [&](const std::string& p) {
        return &p != &*found && key(p) == newKey;
    });
    // With the new path already starred, the old entry goes, so that no path is listed twice.
    // Otherwise it is overwritten where it stands and keeps its place in the list.
    if (starredElsewhere) {
        paths.erase(found);
    } else {
        *found = std::string(newPath);
    }
}

} // namespace dustmere
