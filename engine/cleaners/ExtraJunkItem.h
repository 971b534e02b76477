#pragma once

#include "base/IsoDate.h"
#include "base/SafetyLevel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// One finding of the extra Quick Clean finders (old crash reports, broken
// preference files, deleted users' disk images, Mail attachment copies). A
// blocked item stays listed with its reason but is never offered for removal.
struct ExtraJunkItem {
    std::string url;  // normalised
    int64_t size = 0; // bytes on disk, never negative
    std::optional<TimePoint> date;
    SafetyLevel level = SafetyLevel::review;
    std::optional<std::string> blockedReason;

    ExtraJunkItem() = default;
    // Normalises the path and holds a negative size at 0.
    ExtraJunkItem(std::string_view url, int64_t size, std::optional<TimePoint> date, SafetyLevel level,
                  std::optional<std::string> blockedReason);

    // Two items with the same path are the same row of a list.
    const std::string& id() const { return url; }
    bool canTrash() const { return !blockedReason.has_value(); }

    bool operator==(const ExtraJunkItem&) const = default;

    // Larger first; equal sizes by path, in byte order.
    static void sortInFindingsOrder(std::vector<ExtraJunkItem>& items);

    // Whether the item lies strictly inside the folder at any depth, or
    // directly in it, with the links of both parent folders resolved. Paths
    // compare byte for byte: on a case-sensitive disk a folder spelled in
    // other letter case is another folder, and a re-check that let it pass
    // would allow a move out of a place the finder never looked at.
    static bool isInside(std::string_view itemPath, std::string_view folderPath);
    static bool isDirectChild(std::string_view itemPath, std::string_view folderPath);
};

} // namespace dustmere
