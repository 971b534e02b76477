#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// A desktop AI app whose web, GPU and extension caches it rebuilds on launch.
struct AIAppCache {
    std::string id;
    std::string appName;
    std::string bundleID; // always lower case
    std::string supportFolder; // its folder under Library/Application Support

    AIAppCache(std::string id, std::string appName, std::string_view bundleID, std::string supportFolder);

    static constexpr std::array<std::string_view, 5> cacheFolderNames{
        "Cache", "Code Cache", "GPUCache", "CachedData", "CachedExtensionVSIXs"};

    // The five support-folder caches, then Library/Caches/<bundleID>; no disk access.
    std::vector<std::string> cacheFolders(std::string_view homePath) const;

    bool operator==(const AIAppCache&) const = default;
};

struct AIClutterCatalog {
    static const std::vector<AIAppCache>& apps();
    // Every app's cache folders, app by app in table order.
    static std::vector<std::string> cacheFolders(std::string_view homePath);
};

} // namespace dustmere
