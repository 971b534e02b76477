#pragma once

#include "base/Text.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dustmere {

// The order the developer junk lists keep: larger sizes first, equal sizes
// by path in code point order of its composed text (UTF-8 bytes compare as
// code points, and a name that is no UTF-8 keeps its bytes), case kept, then
// as given.
template <class Item, class SizeOf, class PathOf>
void sortLargestFirstThenByPath(std::vector<Item>& items, SizeOf sizeOf, PathOf pathOf) {
    std::vector<std::pair<std::string, size_t>> keys;
    keys.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        keys.emplace_back(nfc(pathOf(items[i])), i);
    }
    std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        const int64_t sizeA = sizeOf(items[a.second]);
        const int64_t sizeB = sizeOf(items[b.second]);
        return sizeA != sizeB ? sizeA > sizeB : a.first < b.first;
    });
    std::vector<Item> sorted;
    sorted.reserve(items.size());
    for (const auto& key : keys) {
        sorted.push_back(std::move(items[key.second]));
    }
    items = std::move(sorted);
}

} // namespace dustmere
