#pragma once

#include "base/IsoDate.h"
#include "cleaners/CleanupRule.h"
#include "scan/FolderSizeWalker.h"
#include "sys/FileStat.h"
#include "trash/ItemIdentity.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

class MeasurementPool;

// One item found directly inside a rule's folder.
struct CleanupItem {
    std::string url;
    // Allocated bytes of the item and everything in it, as `du -s` counts
    // them (a folder's own blocks included); a file with several hard links
    // counts for the first item of the folder that holds it.
    int64_t size = 0;
    std::optional<TimePoint> date;
    // Which item and folder the measurement saw (their places only: a cache
    // that grew is still that cache). The move goes ahead only for them, so
    // a folder swapped for a link after the measurement is refused.
    std::optional<ItemIdentity> identity;

    const std::string& id() const { return url; }
    bool operator==(const CleanupItem&) const = default;
};

// What lies in the folder of one Quick Clean rule.
struct CleanupCandidate {
    CleanupRule rule;
    std::string location;
    bool exists = false;
    // The folder is a symbolic link, or links lead it out of the home: it is
    // reported so, and neither scanned nor offered.
    bool isLink = false;
    std::vector<CleanupItem> items; // largest first
    int unreadableCount = 0;        // entries below the folder that could not be read

    int64_t totalSize() const;
    const std::string& id() const { return rule.id; }
};

// Looks at the folder of one rule and lists what lies directly inside it, with
// sizes and dates. Reads only; a value that may be copied and run for several
// rules at once.
class CleanupEvaluator {
public:
    enum class DateSource {
        addedOrModified, // Linux records no date added: the status-change time, else the modification time
        modified,
    };

    // What one scan of a folder gives: its direct children with the sizes of
    // everything inside them, and how many entries could not be read.
    struct ScannedChild {
        std::string name;
        bool isDirectory = false;
        int64_t size = 0;
        std::optional<FileStat> stat; // as listed, when the scan kept it
    };
    struct ScannedFolder {
        std::vector<ScannedChild> children;
        int errorCount = 0;
        std::optional<FileStat> folder; // the folder as it was opened
    };
    // Scans a folder once; throws when the folder itself cannot be examined
    // or the scan was cancelled.
    using Scan = std::function<ScannedFolder(const std::string& folder)>;

    CleanupEvaluator(std::string_view homePath, DateSource dateSource, TimePoint now, Scan scan = defaultScan);
    CleanupEvaluator(PlatformLocations locations, DateSource dateSource, TimePoint now, Scan scan = defaultScan);

    // The folder walker without a pool.
    static ScannedFolder defaultScan(const std::string& folder);
    // The folder's children measured by the folder walker on `pool` (may be
    // null): allocated bytes as du counts them, hard links once within the
    // folder, never through a link and never into another mount (a mount
    // point inside the folder is left out whole). Throws
    // std::filesystem::filesystem_error when the folder cannot be listed and
    // CancellationError once `isCancelled` answers true.
    static Scan walkerScan(MeasurementPool* pool, FolderSizeWalker::IsCancelled isCancelled = {},
                           FileSystemCalls calls = FileSystemCalls::real());

    // Throws what the scan throws; a missing folder (or a file or a link in
    // its place) is no failure but a candidate that does not exist.
    CleanupCandidate evaluate(const CleanupRule& rule) const;

    std::string home;
    PlatformLocations locations;
    DateSource dateSource;
    TimePoint now;
    Scan scan;
};

} // namespace dustmere
