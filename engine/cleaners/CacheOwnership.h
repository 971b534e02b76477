#pragma once

#include "base/SmartScanPlan.h"
#include "locations/PlatformLocations.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dustmere {

// A cache path (relative to the user's caches folder, compared without regard
// to case) that is never swept, and why.
struct CacheException {
    std::string path;
    std::string reason;

    bool operator==(const CacheException&) const = default;
};

struct CacheExceptions {
    std::vector<CacheException> entries;

    // Read once from the engine's "cache-exceptions" resource; empty when it
    // is missing or cannot be read.
    static const CacheExceptions& shared();
    // The decoded list, or an empty one when the text does not decode.
    static CacheExceptions fromData(std::string_view json);

    // The entry naming the item, something inside it or something above it
    // inside the user's caches folder: the place of the "user-caches" row
    // here, or the home's Library/Caches.
    std::optional<CacheException> entry(std::string_view itemPath, const PlatformLocations& locations) const;
    std::optional<CacheException> entry(std::string_view itemPath, std::string_view homePath) const;
    // The same against the caches folders worked out once, for many items.
    std::optional<CacheException> entry(std::string_view itemPath, std::span<const std::string> cacheFolders) const;

private:
    std::optional<CacheException> entryBelow(std::span<const std::string> relative) const;
};

// Why a cache folder is left out of a sweep, if it is.
struct CacheItemStatus {
    enum class Kind { ownerRunning, exception, clean };

    Kind kind = Kind::clean;
    std::string detail; // the owner's identifier, or the exception's reason

    static CacheItemStatus ownerRunning(std::string bundleID) { return {Kind::ownerRunning, std::move(bundleID)}; }
    static CacheItemStatus exception(std::string reason) { return {Kind::exception, std::move(reason)}; }
    static CacheItemStatus clean() { return {}; }
    bool isClean() const { return kind == Kind::clean; }
    bool operator==(const CacheItemStatus&) const = default;
};

// A running application as the cache rule sees it.
struct CacheUser {
    std::string id;                     // lower-cased desktop-file id, or executable name
    std::vector<std::string> programs;  // the executable names of its processes
    std::vector<std::string> openPaths; // files its processes hold open inside the caches folders
    std::string name;                   // as menus name it; empty when unknown

    bool operator==(const CacheUser&) const = default;
};

// The running applications, read once for a run. Made from ids alone where
// nothing more is known (names then match the ids only).
class CacheUsers {
public:
    CacheUsers() = default;
    CacheUsers(std::set<std::string> ids); // NOLINT(google-explicit-constructor): ids alone are users too
    CacheUsers(std::initializer_list<std::string> ids) : CacheUsers(std::set<std::string>(ids)) {}
    explicit CacheUsers(std::vector<CacheUser> users);

    const std::set<std::string>& ids() const { return ids_; }
    const std::vector<CacheUser>& users() const { return users_; }
    bool empty() const { return ids_.empty(); }

    // The application a cache folder belongs to: the one whose id, the id's
    // last dotted part or one of whose program names equals the folder's
    // name (any case), else one that holds a file open inside it.
    std::optional<std::string> userOf(std::string_view folderPath) const;
    // The name of the application of an id, when known.
    std::optional<std::string> nameOf(std::string_view id) const;

    bool operator==(const CacheUsers&) const = default;

private:
    std::set<std::string> ids_;
    std::vector<CacheUser> users_;
};

// Guesses which app owns a folder in the user's caches folder from its name
// or from what the app holds open, and whether that app is running.
struct CacheOwnership {
    struct HeldBack {
        SmartScanCandidate candidate;
        std::string reason;
        std::optional<std::string> owner;
        bool operator==(const HeldBack&) const = default;
    };

    using DisplayName = std::function<std::optional<std::string>(const std::string& bundleID)>;

    // "com.google.Chrome.helper.renderer" gives "com.google.chrome"; names
    // that cannot be bundle identifiers give nothing.
    static std::optional<std::string> bundleID(std::string_view folderName);
    static std::optional<std::string> ownerBundleID(std::string_view itemPath);
    // Equal, or one is a helper of the other ("com.spotify.client.helper").
    static bool matches(std::string_view bundleID, const std::set<std::string>& running);
    static CacheItemStatus status(std::string_view itemPath, const PlatformLocations& locations,
                                  const CacheUsers& running, const CacheExceptions& exceptions);
    static CacheItemStatus status(std::string_view itemPath, std::string_view homePath,
                                  const CacheUsers& running, const CacheExceptions& exceptions);
    // The same against the caches folders worked out once, for many items.
    static CacheItemStatus status(std::string_view itemPath, std::span<const std::string> cacheFolders,
                                  const CacheUsers& running, const CacheExceptions& exceptions);
    // The running application that owns a cache folder, by its name or by
    // what is held open inside it.
    static std::optional<std::string> runningOwner(std::string_view itemPath, const CacheUsers& running);
    // The plan without the items to hold back, and those items with the reason.
    // Only direct children of the user's caches folder are held back for
    // their owner.
    static std::pair<SmartScanPlan, std::vector<HeldBack>> heldBack(const SmartScanPlan& plan,
                                                                    const CacheUsers& running,
                                                                    const CacheExceptions& exceptions,
                                                                    const DisplayName& displayName);
};

} // namespace dustmere
