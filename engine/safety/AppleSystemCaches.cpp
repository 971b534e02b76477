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
};

const CacheNames& names() {
    static const CacheNames instance;
    return instance;
}

} // namespace

bool AppleSystemCaches::looksLikeAppleCache(std::string_view folderName) {
    const std::string n = lowercased(folderName);
    return n.starts_with("com.apple.") || n.starts_with("group.com.apple.") || n.starts_with("apple") ||
           names().systemCacheNames.contains(n);
}

bool AppleSystemCaches::isSystemCacheName(std::string_view folderName) {
    return looksLikeAppleCache(folderName) && !names().appCacheNames.contains(lowercased(folderName));
}

bool AppleSystemCaches::isHeldBack(std::string_view itemPath, std::string_view homePath) {
    const std::string item = normalizePath(itemPath);
    const std::string caches = normalizePath(appendingPathComponent(normalizePath(homePath), "Library/Caches"));
    if (lowercased(parentPath(item)) != lowercased(caches)) {
        return false;
    }
    return isSystemCacheName(lastPathComponent(item));
}

} // namespace dustmere
