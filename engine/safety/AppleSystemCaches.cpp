#include "safety/AppleSystemCaches.h"

#include "base/Paths.h"
#include "base/Text.h"

#include <string>
#include <unordered_set>

namespace dustmere {
namespace {

struct CacheNames {
    std::unordered_set<std::string_view> systemCacheNames{
        "cloudkit", "familycircle", "geoservices", "com.apple.bird", "com.apple.akd", "com.apple.ap.adprivacyd",
        "com.apple.homed", "com.apple.nsurlsessiond", "com.apple.icloud.fmfd", "com.crashlytics.data", "passkit",
        "storedownload", "applespell", "metadata", "ckcache", "sharedimagecache", "com.apple.containermanagerd",
        "com.apple.amsengagementd", "com.apple.parsecd", "com.apple.siri", "com.apple.textunderstandingd",
        "com.apple.proactive.eventtracker", "com.apple.photoanalysisd",
    };
    std::unordered_set<std::string_view> appCacheNames{
        "com.apple.safari", "com.apple.music",   "com.apple.tv",       "com.apple.podcasts",
        "com.apple.dt.xcode", "com.apple.news", "com.apple.appstore", "com.apple.maps",
    };
    // Caches of the desktop's services: rebuilt slowly (the font and
    // search-index caches, compiled shaders) or holding state the session
    // needs (saved sessions, input-method dictionaries, the settings cache).
    std::unordered_set<std::string_view> desktopCacheNames{
        "fontconfig", "mesa_shader_cache", "mesa_shader_cache_db", "nvidia", "tracker", "tracker3",
        "gstreamer-1.0", "ibus", "dconf", "sessions", "gvfsd", "at-spi",
    };
};

const CacheNames& cacheNames() {
    static const CacheNames instance;
    return instance;
}

} // namespace

bool AppleSystemCaches::looksLikeAppleCache(std::string_view folderName) {
    const std::string n = lowercased(folderName);
    return n.starts_with("com.apple.") || n.starts_with("group.com.apple.") || n.starts_with("apple") ||
           cacheNames().systemCacheNames.contains(n);
}

bool AppleSystemCaches::isDesktopSystemCacheName(std::string_view folderName) {
    const std::string n = lowercased(folderName);
    // KDE's service cache is one file per configuration ("ksycoca5_en_…").
    // Qt keeps the compiled shaders of every Qt program, this one included,
    // in one folder per build ABI ("qtshadercache-x86_64-little_endian-lp64"):
    // moved while Dustmere runs, it would be written again at once.
    return cacheNames().desktopCacheNames.contains(n) || n.starts_with("ksycoca") || n == "qtshadercache" ||
           n.starts_with("qtshadercache-");
}

bool AppleSystemCaches::isSystemCacheName(std::string_view folderName) {
    return (looksLikeAppleCache(folderName) && !cacheNames().appCacheNames.contains(lowercased(folderName))) ||
           isDesktopSystemCacheName(folderName);
}

bool AppleSystemCaches::isHeldBack(std::string_view itemPath, std::string_view homePath) {
    return isHeldBack(itemPath, PlatformLocations::forHome(homePath));
}

bool AppleSystemCaches::isHeldBack(std::string_view itemPath, const PlatformLocations& locations) {
    const std::vector<std::string> folders = locations.userCacheFolders();
    return isHeldBack(itemPath, folders);
}

bool AppleSystemCaches::isHeldBack(std::string_view itemPath, std::span<const std::string> cacheFolders) {
    // Compared without regard to case: that only widens what is held back.
    const std::string item = normalizePath(itemPath);
    const std::string parent = lowercased(parentPath(item));
    for (const std::string& caches : cacheFolders) {
        if (parent == lowercased(caches)) {
            return isSystemCacheName(lastPathComponent(item));
        }
    }
    return false;
}

} // namespace dustmere
