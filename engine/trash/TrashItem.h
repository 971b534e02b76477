#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace dustmere {

// One item to move to the Trash: its normalised path and the size the caller
// measured (never negative). The path is the item's identity everywhere a
// batch keys its results.
struct TrashItem {
    std::string url;
    int64_t size = 0;

    TrashItem() = default;
    TrashItem(std::string_view path, int64_t size);

    const std::string& id() const { return url; }
    bool operator==(const TrashItem&) const = default;
};

} // namespace dustmere

template <>
struct std::hash<dustmere::TrashItem> {
    size_t operator()(const dustmere::TrashItem& item) const noexcept {
        return std::hash<std::string>{}(item.url) ^ (std::hash<int64_t>{}(item.size) << 1);
    }
};
