#include "cleaners/CleanupEvaluator.h"

#include "base/Paths.h"
#include "sys/FileStat.h"
#include "scan/DiskScanner.h"

#include <algorithm>
#include <numeric>

namespace dustmere {
namespace {

std::optional<TimePoint> itemDate(const std::string& path, CleanupEvaluator::DateSource source) {
    std::optional<FileStat> stat = FileStat::lstat(path);
    if (!stat) {
        return std::nullopt;
    }
    if (source == CleanupEvaluator::DateSource::addedOrModified && stat->changed.time_since_epoch().count() != 0) {
        return stat->changed;
    }
    if (stat->modified.time_since_epoch().count() == 0) {
        return std::nullopt;
    }
    return stat->modified;
}

} // namespace

int64_t CleanupCandidate::totalSize() const {
    return std::accumulate(items.begin(), items.end(), int64_t{0},
                           [](int64_t sum, const CleanupItem& item) { return sum + item.size; });
}

CleanupEvaluator::CleanupEvaluator(std::string_view homePath, DateSource dateSource, TimePoint now, Scan scan)
    : CleanupEvaluator(PlatformLocations::forHome(homePath), dateSource, now, std::move(scan)) {}

CleanupEvaluator::CleanupEvaluator(PlatformLocations locations, DateSource dateSource, TimePoint now, Scan scan)
    : home(locations.home()), locations(std::move(locations)), dateSource(dateSource), now(now),
      scan(std::move(scan)) {}

CleanupEvaluator::ScannedFolder CleanupEvaluator::defaultScan(const std::string& folder) {
    // Default options with an exclusion matcher that excludes nothing, so
    // that no user exclusion hides anything from a cleaner.
    DiskScanner scanner{ScanOptions()};
    ScanProgress progress; // nobody watches it
    ScanResult result = scanner.scan(folder, progress);
    ScannedFolder scanned;
    scanned.errorCount = static_cast<int>(result.errorCount);
    for (FileNode::Ref child : result.root->children()) {
        scanned.children.push_back({std::string(child->name()), child->isDirectory(), child->size()});
    }
    return scanned;
}

CleanupCandidate CleanupEvaluator::evaluate(const CleanupRule& rule) const {
    const Location folder = locations.look(rule.location(locations));
    CleanupCandidate candidate{rule, folder.path, false, folder.state == Location::State::link, {}, 0};
    if (!folder.isFolder()) {
        return candidate; // missing, a plain file or a link in its place
    }
    candidate.exists = true;
    ScannedFolder scanned = scan(candidate.location);

    std::optional<TimePoint> cutoff;
    if (rule.olderThanDays) {
        cutoff = now - std::chrono::seconds(int64_t{*rule.olderThanDays} * 86'400);
    }
    for (const ScannedChild& child : scanned.children) {
        std::string url = appendingPathComponent(candidate.location, child.name);
        std::optional<TimePoint> date = itemDate(url, dateSource);
        if (cutoff && (!date || *date >= *cutoff)) {
            continue; // only what is strictly older than the cutoff
        }
        candidate.items.push_back({std::move(url), child.size, date});
    }
    std::sort(candidate.items.begin(), candidate.items.end(), [](const CleanupItem& a, const CleanupItem& b) {
        if (a.size != b.size) {
            return a.size > b.size;
        }
        return lastPathComponent(a.url) < lastPathComponent(b.url);
    });
    candidate.unreadableCount = scanned.errorCount;
    return candidate;
}

} // namespace dustmere
