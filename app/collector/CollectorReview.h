#pragma once

#include "base/SafetyLevel.h"
#include "collector/CollectorBin.h"
#include "safety/SafetyRater.h"
#include "safety/SpaceCategory.h"
#include "trash/ItemFingerprint.h"

#include <QColor>
#include <QString>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The Collector's review: every entry with its space category and safety
// rating, sorted and grouped as the user chose, and the sweep decision that
// the tray and the review panel share.
namespace dustmere::app {

enum class ReviewSort { size, name };
enum class ReviewGrouping { category, origin };

// "size", "name"; anything else reads as nothing.
std::string_view toString(ReviewSort sort);
std::optional<ReviewSort> reviewSortFromString(std::string_view raw);
// "category", "origin"
std::string_view toString(ReviewGrouping grouping);
std::optional<ReviewGrouping> reviewGroupingFromString(std::string_view raw);
// "Size", "Name"; "Category", "Source"
QString title(ReviewSort sort);
QString title(ReviewGrouping grouping);

struct ReviewRow {
    CollectorBin::Entry entry;
    SpaceCategory category = SpaceCategory::other;
    std::optional<SafetyLevel> rating;

    bool operator==(const ReviewRow&) const = default;
};

struct ReviewGroup {
    std::string id;
    QString title;
    QColor color;                // the header symbol's colour, when not the secondary one
    bool secondaryColor = false; // the header symbol takes the theme's secondary colour
    QString symbol;
    std::vector<ReviewRow> rows;

    int64_t totalSize() const;
    bool operator==(const ReviewGroup&) const = default;
};

// One row per entry, in the Collector's order. An entry's kind comes from its
// name, as a folder when it was collected as one (its fingerprint says so).
std::vector<ReviewRow> reviewRows(const CollectorBin& collector, const SafetyRater& rater,
                                  const std::map<std::string, ItemFingerprint>& fingerprints);
// Rows sorted (stably: equal rows keep the Collector's order) and grouped;
// groups by their total size, largest first, equal totals in category
// order or in the order their origin first appears.
std::vector<ReviewGroup> reviewGroups(std::vector<ReviewRow> rows, ReviewSort sort, ReviewGrouping grouping);

// The group of an origin tag: "Smart Scan", "Added by You" (no tag), or the
// tag's words capitalised ("quick-clean" → "Quick Clean").
QString originTitle(std::string_view origin);

// The folder an item lies in, written for people: "~" for the home folder,
// "~/Library/Caches" below it, else the folder's full path.
QString reviewLocation(std::string_view path, std::string_view home);

// Whether the sweep belongs to Smart Scan's own confirmation: Smart Scan's
// items are worth at least a byte and every entry is one of them.
bool sweepGoesToSmartScan(const CollectorBin& collector, int64_t smartScanBytes);

} // namespace dustmere::app
