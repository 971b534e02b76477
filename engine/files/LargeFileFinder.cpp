/*
 * Finds large, old files in two stages. The first walks the scan tree and turns the nodes found
 * into plain items; the second reads each item's dates from the disk and drops those too young.
 * Only the first touches the tree, so the second can run on another thread with the items alone.
 */
#include "files/LargeFileFinder.h"

#include "base/Saturating.h"
#include "files/LargeFileOrder.h"
#include "files/LargeFileWalk.h"
#include "sys/FileStat.h"

#include <algorithm>
#include <span>

namespace dustmere {

std::vector<FileNode::Ref> LargeFileFinder::candidates(const FileNode& root, int64_t minSize, bool packagesAsItems,
                                                       const ExclusionMatcher& exclusions) {
    // With the candidates goal the walk ends once its nodes are sorted, without making items.
    LargeFileWalk walk(root, minSize, packagesAsItems, exclusions, LargeFileWalk::Goal::candidates);
    // The longest duration there is sets no deadline, so this one call runs the walk to its end;
    // with a shorter budget it could return halfway.
    walk.advance(std::chrono::steady_clock::duration::max());
    return walk.candidates();
}

std::vector<LargeFileItem> LargeFileFinder::items(const std::vector<FileNode::Ref>& nodes) {
    std::vector<LargeFileItem> items;
    items.reserve(nodes.size());
    for (FileNode::Ref node : nodes) {
        items.push_back(LargeFileWalk::itemOf(*node));
    }
    return items;
}

std::optional<TimePoint> LargeFileFinder::cutoff(std::optional<int64_t> minAgeDays, TimePoint now) {
    if (!minAgeDays) {
        return std::nullopt;
    }
    constexpr int64_t ticksPerDay = std::chrono::duration_cast<TimePoint::duration>(std::chrono::days(1)).count();
    int64_t age = 0;
    // An age too long to count in ticks. A positive one puts the cutoff at the oldest moment,
    // which no date precedes, so nothing is old enough; a negative one puts it at the latest.
    if (__builtin_mul_overflow(*minAgeDays, ticksPerDay, &age)) {
        return *minAgeDays > 0 ? TimePoint::min() : TimePoint::max();
    }
    // An age of 30 gives the moment 30 days before `now`, 0 gives `now` itself, and a negative age
    // a moment in the future.
    return TimePoint(TimePoint::duration(saturatingSubtract(now.time_since_epoch().count(), age)));
}

std::vector<LargeFileItem> LargeFileFinder::applyingAge(const std::vector<LargeFileItem>& items,
                                                        const LargeFileQuery& query, TimePoint now,
                                                        const DateReader& readDates, std::stop_token stop) {
    const std::optional<TimePoint> before = cutoff(query.minAgeDays, now);
    // The limit is a public field that can change after the query's constructor clamped it.
    // Clamping before the cast keeps -1 from becoming a huge count.
    const auto limit = static_cast<size_t>(std::max<int64_t>(1, query.limit));
    std::vector<LargeFileItem> kept;
    for (const LargeFileItem& item : items) {
        if (stop.stop_requested()) {
            break;
        }
        LargeFileItem dated = item;
        // Dates are read even without a minimum age, because the kept items carry them to the
        // caller. In that case an item without dates is kept too.
        const LargeFileDates dates = readDates(item.url);
        dated.modified = dates.modified;
        dated.accessed = dates.accessed;
        if (before) {
            const std::optional<TimePoint> date = dated.date(query.basis);
            if (!date || !(*date < *before)) {
                continue;
            }
        }
        kept.push_back(std::move(dated));
        // Checked after the push, so the item that fills the limit is kept. As find passes the
        // largest first, the limit keeps the largest of those old enough.
        if (kept.size() >= limit) {
            break;
        }
    }
    return kept;
}

std::vector<LargeFileItem> LargeFileFinder::find(const LargeFileQuery& query, const FileNode& root, TimePoint now,
                                                 const DateReader& readDates, std::stop_token stop) {
    return applyingAge(items(candidates(root, query.minSize, query.packagesAsItems, query.exclusions)), query, now,
                       readDates, std::move(stop));
}

LargeFileDates LargeFileFinder::readDates(const std::string& path) {
    const std::optional<FileStat> stat = FileStat::lstat(path);
    if (!stat || stat->isSymlink) {
        return {};
    }
    // Each date has its own flag, so one can be absent while the other is there.
    return {stat->hasModified ? std::optional(stat->modified) : std::nullopt,
            stat->hasAccessed ? std::optional(stat->accessed) : std::nullopt};
}

std::vector<LargeFileItem> LargeFileFinder::sorted(std::vector<LargeFileItem> items, LargeFileSortKey key,
                                                   bool ascending) {
    const LargeFileSortField field = [key] {
        switch (key) {
        case LargeFileSortKey::size: return LargeFileSortField::size;
        case LargeFileSortKey::name: return LargeFileSortField::name;
        case LargeFileSortKey::modified: return LargeFileSortField::modified;
        case LargeFileSortKey::accessed: return LargeFileSortField::accessed;
        case LargeFileSortKey::kind: return LargeFileSortField::kind;
        case LargeFileSortKey::path: return LargeFileSortField::path;
        }
        return LargeFileSortField::size;
    }();
    const LargeFileComparator order[] = {{field, ascending}};
    // No key here maps to the stale score, the one field that needs the current time, so an empty
    // time point does.
    return sortedLargeFiles(std::move(items), order, TimePoint{});
}

} // namespace dustmere
