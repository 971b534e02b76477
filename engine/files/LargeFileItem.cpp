/*
 * Gives age bases and sort keys their names and reads them back, picks the date an item is judged
 * by, and brings a query's numbers into range.
 */
#include "files/LargeFileItem.h"

#include "base/Paths.h"
#include "base/RawValues.h"

#include <algorithm>

namespace dustmere {
namespace {

// These tables are indexed by the enum's value, so their entries must follow the order in which
// the enum declares its cases. A case added in the middle of the enum alone would shift the names
// after it.
constexpr std::array<std::string_view, 3> basisNames{"modified", "accessed", "lastUsed"};
constexpr std::array<std::string_view, 3> basisTitles{"Modified", "Accessed", "Last Used"};
constexpr std::array<std::string_view, 6> sortKeyNames{"size", "name", "modified", "accessed", "kind", "path"};

} // namespace

std::string_view toString(LargeFileAgeBasis basis) { return basisNames[static_cast<size_t>(basis)]; }

std::optional<LargeFileAgeBasis> largeFileAgeBasisFromString(std::string_view raw) {
    return caseNamed<LargeFileAgeBasis>(basisNames, raw);
}

std::string_view title(LargeFileAgeBasis basis) { return basisTitles[static_cast<size_t>(basis)]; }

std::string_view toString(LargeFileSortKey key) { return sortKeyNames[static_cast<size_t>(key)]; }

std::optional<LargeFileSortKey> largeFileSortKeyFromString(std::string_view raw) {
    return caseNamed<LargeFileSortKey>(sortKeyNames, raw);
}

std::optional<TimePoint> LargeFileItem::lastUsed() const {
    if (modified && accessed) {
        return std::max(*modified, *accessed);
    }
    // With one date missing the other is returned; with both missing `accessed` is empty, and so
    // is the result.
    return modified ? modified : accessed;
}

std::string LargeFileItem::folderPath() const { return parentPath(url); }

std::optional<TimePoint> LargeFileItem::date(LargeFileAgeBasis basis) const {
    switch (basis) {
    case LargeFileAgeBasis::modified: return modified;
    case LargeFileAgeBasis::accessed: return accessed;
    case LargeFileAgeBasis::lastUsed: return lastUsed();
    }
    return std::nullopt;
}

// A size of -1 becomes 0 and a limit of 0 becomes 1. Inside the parentheses the names mean the
// parameters, not the fields they initialize.
LargeFileQuery::LargeFileQuery(int64_t minSize, std::optional<int64_t> minAgeDays, LargeFileAgeBasis basis,
                               bool packagesAsItems, int64_t limit, ExclusionMatcher exclusions)
    : minSize(std::max<int64_t>(0, minSize)), minAgeDays(minAgeDays), basis(basis), packagesAsItems(packagesAsItems),
      limit(std::max<int64_t>(1, limit)), exclusions(std::move(exclusions)) {}

} // namespace dustmere
