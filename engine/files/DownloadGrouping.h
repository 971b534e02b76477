#pragma once

#include "base/IsoDate.h"
#include "files/DownloadEntry.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// Keeps the downloads old enough, groups them by the app that saved them or
// the site they came from, and orders groups and entries. Pure functions.
struct DownloadGrouping {
    enum class Key { app, site };
    enum class Sort { size, date, name };

    static std::string_view rawValue(Key key);
    static std::string_view rawValue(Sort sort);
    static std::optional<Key> keyFromRawValue(std::string_view raw);
    static std::optional<Sort> sortFromRawValue(std::string_view raw);

    struct Group {
        std::string title; // the shared app or site, or "Other"
        std::vector<DownloadEntry> items;

        // The items' sizes added up, held at the 64-bit limit.
        int64_t totalSize() const;
        bool isOther() const;
        const std::string& id() const { return title; }
        bool operator==(const Group&) const = default;
    };

    // The entries added strictly more than `minAgeDays` days before `now`, in
    // their order; all of them without an age. An entry without an added
    // date is never old enough. Any day count, however large or negative.
    static std::vector<DownloadEntry> filterByMinimumAge(std::span<const DownloadEntry> entries,
                                                         std::optional<int64_t> minAgeDays, TimePoint now);

    // One group per title, "Other" last, the others by total size (larger
    // first) then title in plain text order; entries inside by `sort`.
    static std::vector<Group> group(std::span<const DownloadEntry> entries, Key by, Sort sort);

    // Stable: entries that compare equal keep their order.
    //  size: larger first, then name in plain text order;
    //  date: later added first (no date last), then name in plain text order;
    //  name: the file browser's natural order.
    static std::vector<DownloadEntry> sorted(std::span<const DownloadEntry> entries, Sort by);
};

} // namespace dustmere
