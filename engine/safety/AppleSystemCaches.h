#pragma once

#include <string_view>

namespace dustmere {

// Folders directly inside ~/Library/Caches that belong to system services
// rather than apps; Quick Clean holds them back unless asked to include them.
struct AppleSystemCaches {
    static bool looksLikeAppleCache(std::string_view folderName);
    // An Apple cache that is not one of the Apple apps whose caches behave like any app's.
    static bool isSystemCacheName(std::string_view folderName);
    // Only direct children of the home's Library/Caches are ever held back.
    static bool isHeldBack(std::string_view itemPath, std::string_view homePath);
};

} // namespace dustmere
