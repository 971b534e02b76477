#pragma once

#include "files/LargeFileItem.h"

#include <span>
#include <vector>

namespace dustmere {

// What a column of the Large & Old Files table sorts by: the search's sort
// keys, the stale score and the containing folder.
enum class LargeFileSortField { size, name, modified, accessed, kind, path, staleScore, folder };

// One comparator of a sort order: the first that tells two items apart decides.
struct LargeFileComparator {
    LargeFileSortField field = LargeFileSortField::size;
    bool ascending = false;

    bool operator==(const LargeFileComparator&) const = default;
};

// Sorts items by a list of comparators: sizes and scores as numbers, dates in
// time order (a missing one as the oldest), names, kinds, paths and folders in
// natural order. Each text's key and each stale score is made once per sort,
// with `now` read once by the caller, so every comparison agrees with every
// other; the sort is stable and items equal on every comparator are ordered
// by path bytes, ascending.
std::vector<LargeFileItem> sortedLargeFiles(std::vector<LargeFileItem> items,
                                            std::span<const LargeFileComparator> order, TimePoint now);

} // namespace dustmere
