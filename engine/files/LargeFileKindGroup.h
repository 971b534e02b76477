#pragma once

#include <array>
#include <optional>
#include <string_view>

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

} // namespace dustmere
