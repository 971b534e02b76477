#pragma once

#include "scan/FileKind.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace dustmere {

class FileNode;

// What kind of space an item is, from its path alone; the map colours by it.
enum class SpaceCategory { developer, media, apps, system, other };

inline constexpr std::array<SpaceCategory, 5> allSpaceCategories{
    SpaceCategory::developer, SpaceCategory::media, SpaceCategory::apps, SpaceCategory::system,
    SpaceCategory::other};

std::string_view toString(SpaceCategory category);
std::optional<SpaceCategory> spaceCategoryFromString(std::string_view raw);
// "Developer", "Media", "Apps", "System & Library", "Other".
std::string_view title(SpaceCategory category);

// One step of the fold over a path: `index` counts components after the
// root from 0. Developer and apps never yield; media yields to a later
// developer or apps name.
std::optional<SpaceCategory> adjustedSpaceCategory(std::optional<SpaceCategory> current, std::string_view name,
                                                   size_t index);
// A fold step followed by the fallback to the item's kind.
SpaceCategory adjustedSpaceCategory(std::optional<SpaceCategory> current, std::string_view name, size_t index,
                                    FileKind kind);
// The fallback alone, after the fold's step for the item's own name.
SpaceCategory spaceCategoryOfKind(std::optional<SpaceCategory> folded, FileKind kind);

// The category of an item from its path components ("/" and empty ones are
// skipped) and its kind; never none.
SpaceCategory spaceCategory(std::span<const std::string_view> components, FileKind kind);
SpaceCategory spaceCategory(const FileNode& node);
// The fold over a normalised path alone, without a kind fallback.
std::optional<SpaceCategory> spaceCategoryOfPath(std::string_view path);

} // namespace dustmere
