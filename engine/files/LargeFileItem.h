#pragma once

#include "base/IsoDate.h"
#include "scan/ExclusionMatcher.h"
#include "scan/FileKind.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dustmere {

// Which date makes a file old.
enum class LargeFileAgeBasis { modified, accessed, lastUsed };

inline constexpr std::array<LargeFileAgeBasis, 3> allLargeFileAgeBases{
    LargeFileAgeBasis::modified, LargeFileAgeBasis::accessed, LargeFileAgeBasis::lastUsed};

// "modified", "accessed", "lastUsed".
std::string_view toString(LargeFileAgeBasis basis);
std::optional<LargeFileAgeBasis> largeFileAgeBasisFromString(std::string_view raw);
// "Modified", "Accessed", "Last Used".
std::string_view title(LargeFileAgeBasis basis);

// The two dates read of a file; each absent when it cannot be read.
struct LargeFileDates {
    std::optional<TimePoint> modified = std::nullopt;
    std::optional<TimePoint> accessed = std::nullopt;

    bool operator==(const LargeFileDates&) const = default;
};

// One file (or package) of the scan tree, found by the large-file search.
// Identified by its path, which is bytes as the tree holds them.
struct LargeFileItem {
    std::string url;
    int64_t size = 0; // allocated bytes; a package's whole contents
    FileKind kind = FileKind::other;
    bool isPackage = false;
    std::optional<TimePoint> modified = std::nullopt; // absent until read, or when unreadable
    std::optional<TimePoint> accessed = std::nullopt;

    const std::string& id() const { return url; }
    // The later of the two dates, or the one there is.
    std::optional<TimePoint> lastUsed() const;
    // The containing folder's path.
    std::string folderPath() const;
    // The dates with a missing one as the oldest moment there is, so that
    // files without a date sort as the oldest.
    TimePoint modifiedOrDistantPast() const { return modified.value_or(distantPast()); }
    TimePoint accessedOrDistantPast() const { return accessed.value_or(distantPast()); }
    std::optional<TimePoint> date(LargeFileAgeBasis basis) const;

    static constexpr TimePoint distantPast() { return TimePoint::min(); }

    bool operator==(const LargeFileItem&) const = default;
};

// What a search looks for. The constructor keeps the size at 0 or more and
// the limit at 1 or more; the minimum age is kept as given.
struct LargeFileQuery {
    int64_t minSize = 0;
    std::optional<int64_t> minAgeDays; // absent: any age
    LargeFileAgeBasis basis = LargeFileAgeBasis::lastUsed;
    bool packagesAsItems = true; // a package below the root is one item
    int64_t limit = 1;
    ExclusionMatcher exclusions;

    LargeFileQuery(int64_t minSize, std::optional<int64_t> minAgeDays, LargeFileAgeBasis basis, bool packagesAsItems,
                   int64_t limit, ExclusionMatcher exclusions);

    // The choices of the filter bar: minimum sizes in bytes, and minimum ages
    // in days (none: any age).
    static constexpr std::array<int64_t, 7> sizePresets{10'000'000,    50'000'000,    100'000'000, 250'000'000,
                                                        500'000'000, 1'000'000'000, 5'000'000'000};
    static constexpr std::array<std::optional<int64_t>, 6> agePresets{std::nullopt, 30, 90, 180, 365, 730};

    bool operator==(const LargeFileQuery&) const = default;
};

// An order of a result list.
enum class LargeFileSortKey { size, name, modified, accessed, kind, path };

inline constexpr std::array<LargeFileSortKey, 6> allLargeFileSortKeys{
    LargeFileSortKey::size, LargeFileSortKey::name, LargeFileSortKey::modified,
    LargeFileSortKey::accessed, LargeFileSortKey::kind, LargeFileSortKey::path};

std::string_view toString(LargeFileSortKey key);
std::optional<LargeFileSortKey> largeFileSortKeyFromString(std::string_view raw);

} // namespace dustmere

template <> struct std::hash<dustmere::LargeFileItem> {
    size_t operator()(const dustmere::LargeFileItem& item) const noexcept {
        return std::hash<std::string>{}(item.url);
    }
};
