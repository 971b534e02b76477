/*
 * Turns a rule into a candidate by looking at its folder, scanning the children through a
 * replaceable Scan function, filtering them by age and sorting them by size. walkerScan supplies
 * the usual Scan and turns cancellation and unlistable folders into exceptions, which evaluate
 * lets pass to its caller.
 */
#include "cleaners/CleanupEvaluator.h"

#include "base/CancellationError.h"
#include "base/Paths.h"
#include "sys/FileStat.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <numeric>

namespace dustmere {
namespace {

std::optional<TimePoint> itemDate(std::optional<FileStat> stat, CleanupEvaluator::DateSource source) {
    if (!stat) {
        return std::nullopt;
    }
    // A time of zero counts as unknown: an unknown status-change time falls back to the
    // modification time, and if that is zero too there is no date.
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
    // The start value must be int64_t, because its type is the type of the running sum.
    return std::accumulate(items.begin(), items.end(), int64_t{0},
                           [](int64_t sum, const CleanupItem& item) { return sum + item.size; });
}

CleanupEvaluator::CleanupEvaluator(std::string_view homePath, DateSource dateSource, TimePoint now, Scan scan)
    : CleanupEvaluator(PlatformLocations::forHome(homePath), dateSource, now, std::move(scan)) {}

CleanupEvaluator::CleanupEvaluator(PlatformLocations locations, DateSource dateSource, TimePoint now, Scan scan)
    : home(locations.home()), locations(std::move(locations)), dateSource(dateSource), now(now),
      scan(std::move(scan)) {}

CleanupEvaluator::ScannedFolder CleanupEvaluator::defaultScan(const std::string& folder) {
    return walkerScan(nullptr)(folder);
}

CleanupEvaluator::Scan CleanupEvaluator::walkerScan(MeasurementPool* pool,
                                                    FolderSizeWalker::IsCancelled isCancelled,
                                                    FileSystemCalls calls) {
    // The pool is captured as a bare pointer and must outlive every copy of the returned function.
    return [pool, isCancelled = std::move(isCancelled), calls = std::move(calls)](const std::string& folder) {
        const FolderSizeWalker walker(FolderSizeOptions(), pool, calls);
        FolderSizeWalker::Children measured = walker.measureChildren(folder, isCancelled);
        // Tested before the listing, so a cancelled scan is reported as cancelled and not as a
        // folder without permission.
        if (measured.cancelled) {
            throw CancellationError();
        }
        if (!measured.listed) {
            throw std::filesystem::filesystem_error("cannot list the folder", folder,
                                                    std::make_error_code(std::errc::permission_denied));
        }
        ScannedFolder scanned;
        scanned.errorCount = static_cast<int>(measured.unreadable);
        scanned.folder = measured.folder;
        for (FolderSizeWalker::Child& child : measured.children) {
            scanned.children.push_back(
                {std::move(child.name), child.stat.isDirectory, child.size.bytes, child.stat});
        }
        return scanned;
    };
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
        // 90 days give 7,776,000 seconds. The 64-bit product matters for large limits, as a 32-bit
        // one would overflow from 24,856 days on.
        cutoff = now - std::chrono::seconds(int64_t{*rule.olderThanDays} * 86'400);
    }
    for (const ScannedChild& child : scanned.children) {
        std::string url = appendingPathComponent(candidate.location, child.name);
        const std::optional<FileStat> stat = child.stat ? child.stat : FileStat::lstat(url);
        std::optional<TimePoint> date = itemDate(stat, dateSource);
        // With an age limit, an item without a date is left out, since its age cannot be shown;
        // without a limit it is listed undated.
        if (cutoff && (!date || *date >= *cutoff)) {
            continue; // only what is strictly older than the cutoff
        }
        std::optional<ItemIdentity> identity;
        // Only the scan's own records will do: the lstat above ran after the measurement and might
        // describe a different item.
        if (scanned.folder && child.stat) {
            identity = ItemIdentity::of(*scanned.folder, *child.stat).placeOnly();
        }
        // A negative size from a supplied scan would lower the total, so it counts as zero.
        candidate.items.push_back(
            {std::move(url), std::max<int64_t>(child.size, 0), date, std::move(identity)});
    }
    // Equal sizes are ordered by name, so the result does not depend on the order of the listing.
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
