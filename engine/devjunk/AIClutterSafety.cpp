/*
 * Decides whether a path may be removed as AI clutter. The protection check runs first and
 * overrules the place test. Candidate and places get the same normalising and parent-link
 * resolving, so the comparison sets like against like.
 */
#include "devjunk/AIClutterSafety.h"

#include "base/Paths.h"
#include "devjunk/AIClutterCatalog.h"
#include "devjunk/LocalModelStores.h"
#include "locations/PlatformLocations.h"
#include "safety/CleanupSafety.h"

#include <algorithm>

namespace dustmere {

namespace {

// Only links in parent folders are resolved, so a path that is itself a link is judged by where it
// sits, not by where it points.
std::vector<std::string> resolvedEach(std::vector<std::string> paths) {
    for (std::string& path : paths) {
        path = resolvingParentSymlinks(normalizePath(path));
    }
    return paths;
}

} // namespace

AIClutterPlaces AIClutterPlaces::resolve(const PlatformLocations& locations) {
    return {resolvedEach(LocalModelStores::roots(locations)),
            resolvedEach(AIClutterCatalog::cacheFolders(locations))};
}

bool AIClutterSafety::canRemove(std::string_view path, std::string_view home, const AIClutterPlaces& places) {
    if (CleanupSafety::isProtected(path, home)) {
        return false;
    }
    return liesInAIPlace(resolvingParentSymlinks(normalizePath(path)), places);
}

bool AIClutterSafety::liesInAIPlace(std::string_view resolvedPath, const AIClutterPlaces& places) {
    // With a store root /m, /m/a passes and /m itself fails; with a cache folder /c, both /c and
    // /c/a pass.
    return std::ranges::any_of(places.modelStoreRoots,
                               [&](const std::string& root) { return isStrictlyInside(resolvedPath, root); }) ||
           std::ranges::any_of(places.cacheFolders,
                               [&](const std::string& folder) { return isSameOrInside(resolvedPath, folder); });
}

bool AIClutterSafety::canRemove(std::string_view path, const PlatformLocations& locations) {
    return canRemove(path, locations.home(), AIClutterPlaces::resolve(locations));
}

} // namespace dustmere
