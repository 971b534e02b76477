#pragma once

#include "trash/TrashBin.h"
#include "trash/TrashIdentity.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace dustmere {

// What one Trash folder holds.
struct TrashBinContents {
    TrashBin bin;
    std::vector<std::string> items;            // entries of its files/ folder, normalised, in listing order
    int64_t size = 0;                          // never negative
    std::map<std::string, int64_t> itemSizes;  // item path -> measured bytes
    bool unreadable = false;                   // it exists but could not be listed
    // What each item was when it was measured, so that emptying deletes that
    // very item and not another that took its name meanwhile.
    std::map<std::string, TrashIdentity> itemIdentities;

    TrashBinContents() = default;
    TrashBinContents(TrashBin bin, std::vector<std::string> items, int64_t size,
                     std::map<std::string, int64_t> itemSizes, bool unreadable);

    size_t itemCount() const { return items.size(); }
    const std::string& id() const { return bin.url; }
};

// What all Trash folders hold, in the order of the bins.
struct TrashSummary {
    std::vector<TrashBinContents> bins;

    int64_t totalSize() const;
    size_t itemCount() const;
    bool isEmpty() const { return itemCount() == 0; }
    bool homeBinUnreadable() const;
    std::vector<TrashBinContents> nonEmptyBins() const;
};

} // namespace dustmere
