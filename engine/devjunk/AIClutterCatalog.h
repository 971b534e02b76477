#pragma once

#include "locations/PlatformLocations.h"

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
    std::string supportFolder; // its folder under Library/Application Support (the design's place)

    AIAppCache(std::string id, std::string appName, std::string_view bundleID, std::string supportFolder);

    static constexpr std::array<std::string_view, 5> cacheFolderNames{
        "Cache", "Code Cache", "GPUCache", "CachedData", "CachedExtensionVSIXs"};

    // The five support-folder caches, then the app's own caches folder, where
    // the locations table puts them (the design's places under the home for
    // an app with none here); no disk access.
    std::vector<std::string> cacheFolders(const PlatformLocations& locations) const;
    std::vector<std::string> cacheFolders(std::string_view homePath) const;
    // The same folders at the design's places under the home.
    std::vector<std::string> designCacheFolders(std::string_view homePath) const;

    bool operator==(const AIAppCache&) const = default;

private:
    static std::vector<std::string> foldersOf(const std::string& support, std::string caches);
};

struct AIClutterCatalog {
    static const std::vector<AIAppCache>& apps();
    // Every app's cache folders, app by app in table order.
    static std::vector<std::string> cacheFolders(const PlatformLocations& locations);
    static std::vector<std::string> cacheFolders(std::string_view homePath);
    // The first app with a cache folder that is the item or holds it, by
    // whole components compared exactly, links not resolved; so that an item
    // is not swept while its app runs.
    static const AIAppCache* app(std::string_view itemPath, const PlatformLocations& locations);
};

} // namespace dustmere
