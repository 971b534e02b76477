/*
 * Turns a flat list of downloads into ordered groups, returning new vectors and leaving the input
 * alone. Filtering by age is a separate step that a caller can run first. Grouping gathers entries
 * into buckets by title, has each bucket put in order by the entry sort, and then orders the
 * groups themselves. Both sorts work on positions rather than on entries, so that name keys and
 * totals are computed once and stay lined up by index.
 */
#include "files/DownloadGrouping.h"

#include "base/NaturalSortKeys.h"
#include "base/RawValues.h"
#include "base/Saturating.h"
#include "base/Text.h"
#include "files/DownloadSource.h"

#include <algorithm>
#include <array>
#include <map>
#include <numeric>

namespace dustmere {
namespace {

// Plain text order: Unicode scalar values after canonical composition, which
// UTF-8 bytes compare in. Names that are not UTF-8 compare as their bytes.
struct PlainKey {
    // Composed once when the key is built, so that a sort does not normalise the names again at
    // each comparison.
    std::string text;
    explicit PlainKey(std::string_view raw) : text(nfc(raw)) {}
};

std::vector<size_t> identityOrder(size_t count) {
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t{0});
    return order;
}

// Indexed by the enum's number in rawValue, so the order here must follow the declarations of Key
// and Sort.
constexpr std::array<std::string_view, 2> keyNames{"app", "site"};
constexpr std::array<std::string_view, 3> sortNames{"size", "date", "name"};

} // namespace

std::string_view DownloadGrouping::rawValue(Key key) { return keyNames[static_cast<size_t>(key)]; }
std::string_view DownloadGrouping::rawValue(Sort sort) { return sortNames[static_cast<size_t>(sort)]; }

std::optional<DownloadGrouping::Key> DownloadGrouping::keyFromRawValue(std::string_view raw) {
    return caseNamed<Key>(keyNames, raw);
}

std::optional<DownloadGrouping::Sort> DownloadGrouping::sortFromRawValue(std::string_view raw) {
    return caseNamed<Sort>(sortNames, raw);
}

int64_t DownloadGrouping::Group::totalSize() const {
    int64_t total = 0;
    for (const DownloadEntry& item : items) {
        total = saturatingAdd(total, item.size);
    }
    return total;
}

bool DownloadGrouping::Group::isOther() const { return title == DownloadSource::otherTitle; }

std::vector<DownloadEntry> DownloadGrouping::filterByMinimumAge(std::span<const DownloadEntry> entries,
                                                                std::optional<int64_t> minAgeDays, TimePoint now) {
    if (!minAgeDays) {
        return {entries.begin(), entries.end()};
    }
    // In wide integers, so that no day count overflows: an age beyond every
    // representable date keeps nothing, a negative one keeps the future too.
    using Ticks = TimePoint::duration;
    const __int128 day = std::chrono::duration_cast<Ticks>(std::chrono::hours(24)).count();
    const __int128 cutoff = static_cast<__int128>(now.time_since_epoch().count()) - day * *minAgeDays;
    std::vector<DownloadEntry> kept;
    for (const DownloadEntry& entry : entries) {
        // With an age of 7, an entry added exactly 7 days ago equals the cutoff and is left out;
        // one tick older is kept.
        if (entry.added && static_cast<__int128>(entry.added->time_since_epoch().count()) < cutoff) {
            kept.push_back(entry);
        }
    }
    return kept;
}

std::vector<DownloadEntry> DownloadGrouping::sorted(std::span<const DownloadEntry> entries, Sort by) {
    std::vector<size_t> order = identityOrder(entries.size());
    if (by == Sort::name) {
        std::vector<std::string_view> names;
        names.reserve(entries.size());
        for (const DownloadEntry& entry : entries) {
            names.push_back(entry.name());
        }
        const NaturalSortKeys keys(std::move(names));
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys.less(a, b); });
    } else {
        std::vector<PlainKey> names;
        names.reserve(entries.size());
        for (const DownloadEntry& entry : entries) {
            names.emplace_back(entry.name());
        }
        const auto byName = [&](size_t a, size_t b) { return names[a].text < names[b].text; };
        if (by == Sort::size) {
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                // Names decide only between equal sizes: "b" of 10, "c" of 30 and "a" of 10 come
                // out as c, a, b.
                if (entries[a].size != entries[b].size) {
                    return entries[a].size > entries[b].size;
                }
                return byName(a, b);
            });
        } else {
            // A missing date counts as the earliest time there is, which the later-first order
            // puts last.
            const auto added = [&](size_t i) { return entries[i].added.value_or(TimePoint::min()); };
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                if (added(a) != added(b)) {
                    return added(a) > added(b);
                }
                return byName(a, b);
            });
        }
    }
    std::vector<DownloadEntry> result;
    result.reserve(entries.size());
    for (size_t i : order) {
        result.push_back(entries[i]);
    }
    return result;
}

std::vector<DownloadGrouping::Group> DownloadGrouping::group(std::span<const DownloadEntry> entries, Key by,
                                                             Sort sort) {
    // Titles compared exactly; buckets keep the entries' order for the stable sort.
    std::map<std::string, std::vector<DownloadEntry>> buckets;
    for (const DownloadEntry& entry : entries) {
        const std::optional<std::string>& value = by == Key::app ? entry.app : entry.site;
        // Entries without a value share the Other bucket, as do those whose value is literally
        // that title. A value that is present but empty gets a group of its own.
        buckets[value ? *value : std::string(DownloadSource::otherTitle)].push_back(entry);
    }
    std::vector<Group> groups;
    groups.reserve(buckets.size());
    for (auto& [title, items] : buckets) {
        groups.push_back(Group{title, sorted(items, sort)});
    }
    std::vector<int64_t> totals;
    std::vector<PlainKey> titles;
    for (const Group& group : groups) {
        // Position i here belongs to groups[i], so the groups must stay where they are until the
        // order is settled.
        totals.push_back(group.totalSize());
        titles.emplace_back(group.title);
    }
    std::vector<size_t> order = identityOrder(groups.size());
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (groups[a].isOther() != groups[b].isOther()) {
            // When just one of the two is Other, a goes first exactly when b is Other. Size cannot
            // lift it: with Other at 900 and two groups at 500 and 20, the order is 500, 20, 900.
            return groups[b].isOther();
        }
        if (totals[a] != totals[b]) {
            return totals[a] > totals[b];
        }
        return titles[a].text < titles[b].text;
    });
    std::vector<Group> ordered;
    ordered.reserve(groups.size());
    for (size_t i : order) {
        // Each position occurs once in the order, so no group is moved from twice.
        ordered.push_back(std::move(groups[i]));
    }
    return ordered;
}

} // namespace dustmere
