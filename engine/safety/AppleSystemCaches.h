#pragma once

#include "locations/PlatformLocations.h"

#include <span>
#include <string>
#include <string_view>

namespace dustmere {

// Folders directly inside the user's caches folder that belong to system
// services rather than apps; Quick Clean holds them back unless asked to
// include them. The design's names (of another system's services) are kept
// beside this desktop's own.
struct AppleSystemCaches {
    static bool looksLikeAppleCache(std::string_view folderName);
    // A cache of the desktop's own services (fonts, shaders, the search
    // index, input methods, saved sessions), Qt's shader cache among them.
    static bool isDesktopSystemCacheName(std::string_view folderName);
    // An Apple cache that is not one of the Apple apps whose caches behave
    // like any app's, or a desktop service's cache.
    static bool isSystemCacheName(std::string_view folderName);
    // Only direct children of the user's caches folder (the "user-caches"
    // row's place, or the home's Library/Caches) are ever held back.
    static bool isHeldBack(std::string_view itemPath, const PlatformLocations& locations);
    static bool isHeldBack(std::string_view itemPath, std::string_view homePath);
    // The same against the caches folders worked out once (what
    // `PlatformLocations::userCacheFolders` gives), for many items.
    static bool isHeldBack(std::string_view itemPath, std::span<const std::string> cacheFolders);
};

} // namespace dustmere
