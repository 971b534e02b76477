#pragma once

#include "files/LargeFileItem.h"
#include "scan/FileKind.h"

#include <array>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace dustmere {

// A coarse kind of file for filtering large files.
enum class LargeFileKindGroup { video, images, audio, archives, apps, documents, other };

inline constexpr std::array<LargeFileKindGroup, 7> allLargeFileKindGroups{
    LargeFileKindGroup::video, LargeFileKindGroup::images,    LargeFileKindGroup::audio, LargeFileKindGroup::archives,
    LargeFileKindGroup::apps,  LargeFileKindGroup::documents, LargeFileKindGroup::other};

constexpr std::string_view toString(LargeFileKindGroup group) {
    constexpr std::array<std::string_view, 7> names{"video", "images", "audio", "archives", "apps", "documents", "other"};
    return names[static_cast<size_t>(group)];
}

constexpr std::optional<LargeFileKindGroup> largeFileKindGroupFromString(std::string_view raw) {
    for (LargeFileKindGroup group : allLargeFileKindGroups) {
        if (toString(group) == raw) {
            return group;
        }
    }
    return std::nullopt;
}

// "Video", "Images", "Audio", "Archives & Disk Images", "Apps", "Documents", "Other".
constexpr std::string_view title(LargeFileKindGroup group) {
    constexpr std::array<std::string_view, 7> titles{"Video", "Images",    "Audio", "Archives & Disk Images",
                                                     "Apps",  "Documents", "Other"};
    return titles[static_cast<size_t>(group)];
}

// The group a file kind falls in: disk images with archives; folders, code
// and system files with everything else under "Other".
constexpr LargeFileKindGroup largeFileKindGroup(FileKind kind) {
    switch (kind) {
    case FileKind::video: return LargeFileKindGroup::video;
    case FileKind::image: return LargeFileKindGroup::images;
    case FileKind::audio: return LargeFileKindGroup::audio;
    case FileKind::archive:
    case FileKind::diskImage: return LargeFileKindGroup::archives;
    case FileKind::application: return LargeFileKindGroup::apps;
    case FileKind::document: return LargeFileKindGroup::documents;
    case FileKind::folder:
    case FileKind::code:
    case FileKind::system:
    case FileKind::other: return LargeFileKindGroup::other;
    }
    return LargeFileKindGroup::other;
}

// The items whose kind falls in one of the groups, in their order; all of
// them when no group is given.
std::vector<LargeFileItem> filterByKindGroups(const std::vector<LargeFileItem>& items,
                                              const std::set<LargeFileKindGroup>& groups);

} // namespace dustmere
