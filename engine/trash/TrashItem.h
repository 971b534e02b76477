#pragma once

#include "trash/ItemIdentity.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dustmere {

// One item to move to the Trash: its normalised path, the size the caller
// measured (never negative) and, when it was recorded as the item was
// collected or listed, its identity: the move then goes ahead only for that
// very item in that very folder. The path is the item's key everywhere a
// batch keys its results; equality covers the path and the size.
struct TrashItem {
    std::string url;
    int64_t size = 0;
    std::optional<ItemIdentity> identity;

    TrashItem() = default;
    TrashItem(std::string_view path, int64_t size, std::optional<ItemIdentity> identity = std::nullopt);
    // The item with its identity read from the disk now, as it is listed.
    static TrashItem recorded(std::string_view path, int64_t size);

    const std::string& id() const { return url; }
    bool operator==(const TrashItem& other) const { return url == other.url && size == other.size; }
};

} // namespace dustmere

template <>
struct std::hash<dustmere::TrashItem> {
    size_t operator()(const dustmere::TrashItem& item) const noexcept {
        return std::hash<std::string>{}(item.url) ^ (std::hash<int64_t>{}(item.size) << 1);
    }
};
