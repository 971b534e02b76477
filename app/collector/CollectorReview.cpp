/*
 * Turns the Collector's entries into the rows and groups of the review. reviewRows gives each
 * entry a space category and a rating; reviewGroups sorts those rows once, splits them by category
 * or origin, and puts the heaviest group first. The words that toString gives for a sort or
 * grouping are the ones its FromString counterpart accepts, so both sides of a pair must change
 * together. Nothing here keeps state between calls.
 */
#include "collector/CollectorReview.h"

#include "core/AppColors.h"
#include "core/PathUrl.h"
#include "core/TextTables.h"

#include "base/Paths.h"
#include "base/Saturating.h"
#include "base/SmartScanPlan.h"
#include "base/Text.h"
#include "scan/FileKind.h"

#include <algorithm>
#include <numeric>

namespace dustmere::app {
namespace {

// Splits a path into its parts, with the root as a part of its own and empty parts left out:
// "/a//b/" gives "/", "a", "b". The parts are views into the caller's text, which must outlive
// them.
std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> parts;
    if (path.starts_with('/')) {
        parts.push_back("/");
    }
    size_t start = 0;
    while (start <= path.size()) {
        // At the last part find returns npos, which min turns into the path's length. start then
        // moves one past that length and ends the loop, also for an empty path.
        const size_t end = std::min(path.find('/', start), path.size());
        if (end > start) {
            parts.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

QString categorySymbol(SpaceCategory category) {
    switch (category) {
    case SpaceCategory::developer:
        return QStringLiteral("hammer.fill");
    case SpaceCategory::media:
        return QStringLiteral("photo.on.rectangle.angled");
    case SpaceCategory::apps:
        return QStringLiteral("app.fill");
    case SpaceCategory::system:
        return QStringLiteral("gearshape.2.fill");
    case SpaceCategory::other:
        return QStringLiteral("doc.fill");
    }
    return {};
}

ReviewGroup categoryGroup(SpaceCategory category) {
    const std::string_view name = title(category);
    // The same in every language.
    return ReviewGroup{std::string(toString(category)), QString::fromUtf8(name.data(), qsizetype(name.size())),
                       categoryColor(0, category), false, categorySymbol(category), {}};
}

ReviewGroup originGroup(const std::string& origin) {
    if (origin.empty()) {
        // An entry without a tag still needs a group id, hence the fixed "manual". Here and for
        // unknown tags the colour stays invalid, so secondaryColor has to be true.
        return ReviewGroup{"manual", originTitle({}), {}, true, QStringLiteral("hand.point.up.left"), {}};
    }
    if (origin == SmartScanPlan::origin) {
        return ReviewGroup{origin, originTitle(origin), AppColors::green(), false, QStringLiteral("sparkles"), {}};
    }
    return ReviewGroup{origin, originTitle(origin), {}, true, QStringLiteral("tray"), {}};
}

} // namespace

std::string_view toString(ReviewSort sort) { return sort == ReviewSort::name ? "name" : "size"; }

std::optional<ReviewSort> reviewSortFromString(std::string_view raw) {
    if (raw == "size") {
        return ReviewSort::size;
    }
    if (raw == "name") {
        return ReviewSort::name;
    }
    return std::nullopt;
}

std::string_view toString(ReviewGrouping grouping) {
    return grouping == ReviewGrouping::origin ? "origin" : "category";
}

std::optional<ReviewGrouping> reviewGroupingFromString(std::string_view raw) {
    if (raw == "category") {
        return ReviewGrouping::category;
    }
    if (raw == "origin") {
        return ReviewGrouping::origin;
    }
    return std::nullopt;
}

QString title(ReviewSort sort) { return localizedText(sort == ReviewSort::name ? "Name" : "Size"); }

QString title(ReviewGrouping grouping) {
    return localizedText(grouping == ReviewGrouping::origin ? "Source" : "Category");
}

int64_t ReviewGroup::totalSize() const {
    // The start value sets the type of the whole sum: a plain 0 would make accumulate carry an int
    // and cut large sizes. The addition saturates, so a huge total stays at the limit and cannot
    // wrap to a negative one.
    return std::accumulate(rows.begin(), rows.end(), int64_t{0},
                           [](int64_t sum, const ReviewRow& row) { return saturatingAdd(sum, row.entry.size); });
}

std::vector<ReviewRow> reviewRows(const CollectorBin& collector, const SafetyRater& rater,
                                  const std::map<std::string, ItemFingerprint>& fingerprints) {
    std::vector<ReviewRow> rows;
    rows.reserve(collector.count());
    for (const CollectorBin::Entry& entry : collector.entries()) {
        // The lookup uses the normalised path, so the map must be keyed the same way. An entry
        // without a fingerprint is classified as a non-folder.
        auto fingerprint = fingerprints.find(normalizePath(entry.url));
        const bool isFolder =
            fingerprint != fingerprints.end() && fingerprint->second.kind == ItemFingerprint::Kind::directory;
        const FileKind kind = classifyFileKind(lastPathComponent(entry.url), isFolder, false);
        rows.push_back({entry, spaceCategory(components(entry.url), kind), rater.levelOfPath(entry.url)});
    }
    return rows;
}

std::vector<ReviewGroup> reviewGroups(std::vector<ReviewRow> rows, ReviewSort sort, ReviewGrouping grouping) {
    // Sorting comes before grouping because both branches below keep the rows' relative order,
    // which leaves each group sorted too. Equal sizes fall back to the name: b (5), c (9), a (5)
    // come out as c, a, b.
    std::stable_sort(rows.begin(), rows.end(), [sort](const ReviewRow& a, const ReviewRow& b) {
        if (sort == ReviewSort::size && a.entry.size != b.entry.size) {
            return a.entry.size > b.entry.size;
        }
        return naturalLess(lastPathComponent(a.entry.url), lastPathComponent(b.entry.url));
    });
    std::vector<ReviewGroup> groups;
    if (grouping == ReviewGrouping::category) {
        for (SpaceCategory category : allSpaceCategories) {
            ReviewGroup group = categoryGroup(category);
            // Rows are copied since the same list is scanned again for the next category. A
            // category absent from allSpaceCategories would lose its rows here, so that list has
            // to name them all.
            std::copy_if(rows.begin(), rows.end(), std::back_inserter(group.rows),
                         [category](const ReviewRow& row) { return row.category == category; });
            if (!group.rows.empty()) {
                groups.push_back(std::move(group));
            }
        }
    } else {
        // The map orders its keys alphabetically, so this list remembers the order in which they
        // first turn up. That is the order of the sorted rows, not of the Collector.
        std::vector<std::string> keys;
        std::map<std::string, std::vector<ReviewRow>> byKey;
        for (ReviewRow& row : rows) {
            // A missing tag and an empty one both become the empty key and share one group.
            std::string key = row.entry.origin.value_or(std::string());
            if (!byKey.contains(key)) {
                keys.push_back(key);
            }
            byKey[key].push_back(std::move(row));
        }
        for (const std::string& key : keys) {
            ReviewGroup group = originGroup(key);
            group.rows = std::move(byKey[key]);
            groups.push_back(std::move(group));
        }
    }
    // The stable sort keeps equal totals in the order built above: 10, 30, 10 becomes 30, then the
    // first 10, then the second. The comparison must stay strict, as the sort requires.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const ReviewGroup& a, const ReviewGroup& b) { return a.totalSize() > b.totalSize(); });
    return groups;
}

QString originTitle(std::string_view origin) {
    if (origin.empty()) {
        return localizedText("Added by You");
    }
    if (origin == SmartScanPlan::origin) {
        return localizedText("Smart Scan");
    }
    QStringList words = displayString(origin).replace(QLatin1Char('-'), QLatin1Char(' ')).split(QLatin1Char(' '));
    // Only the first letter of a word stays large, so "myTool" becomes "Mytool". Empty words from
    // doubled hyphens are kept, and the join then leaves two spaces in their place.
    for (QString& word : words) {
        if (!word.isEmpty()) {
            word = word.left(1).toUpper() + word.mid(1).toLower();
        }
    }
    return words.join(QLatin1Char(' '));
}

// Only the path is normalised here; home is used as given, and the panel's model normalises it
// beforehand.
QString reviewLocation(std::string_view path, std::string_view home) {
    return displayString(abbreviatedPath(parentPath(normalizePath(path)), home));
}

bool sweepGoesToSmartScan(const CollectorBin& collector, int64_t smartScanBytes) {
    if (smartScanBytes < 1) {
        return false;
    }
    const auto& entries = collector.entries();
    // An untagged entry compares unequal to the tag and makes this false. An empty Collector makes
    // it true, so with at least one byte from Smart Scan the sweep goes there.
    return std::all_of(entries.begin(), entries.end(),
                       [](const CollectorBin::Entry& entry) { return entry.origin == SmartScanPlan::origin; });
}

} // namespace dustmere::app
