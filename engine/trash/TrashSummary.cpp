/*
 * Adds up and filters the bins of a summary. Totals are computed anew on each call, so they follow
 * changes to the bins.
 */
#include "trash/TrashSummary.h"

#include <algorithm>
#include <numeric>

namespace dustmere {

// itemIdentities isn't a parameter and starts empty.
TrashBinContents::TrashBinContents(TrashBin bin, std::vector<std::string> items, int64_t size,
                                   std::map<std::string, int64_t> itemSizes, bool unreadable)
    : bin(std::move(bin)), items(std::move(items)), size(std::max<int64_t>(size, 0)),
      itemSizes(std::move(itemSizes)), unreadable(unreadable) {}

int64_t TrashSummary::totalSize() const {
    // The start value sets the type of the sum; a plain 0 would add up in int and cut off large
    // totals.
    return std::accumulate(bins.begin(), bins.end(), int64_t{0},
                           [](int64_t sum, const TrashBinContents& c) { return sum + c.size; });
}

size_t TrashSummary::itemCount() const {
    return std::accumulate(bins.begin(), bins.end(), size_t{0},
                           [](size_t sum, const TrashBinContents& c) { return sum + c.itemCount(); });
}

// Other bins that can't be read don't count here.
bool TrashSummary::homeBinUnreadable() const {
    return std::any_of(bins.begin(), bins.end(),
                       [](const TrashBinContents& c) { return c.bin.isHome && c.unreadable; });
}

std::vector<TrashBinContents> TrashSummary::nonEmptyBins() const {
    std::vector<TrashBinContents> out;
    // Keeps the order of the bins; one without items is left out even when it is marked
    // unreadable.
    std::copy_if(bins.begin(), bins.end(), std::back_inserter(out),
                 [](const TrashBinContents& c) { return c.itemCount() > 0; });
    return out;
}

} // namespace dustmere
