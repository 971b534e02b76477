/*
 * Decides whether a path may be swept, by comparing it with a set of places worked out beforehand.
 * DeveloperJunkSweepPlaces::resolve must run first, and its result is then passed to canSweep for
 * each item of the request. canSweep refuses protected paths before anything else, then accepts a
 * path as soon as one known kind of junk matches. The places are passed as a mutable reference
 * because the checks fill their cache of resolved parents, so one object must not be shared
 * between threads.
 */
#include "devjunk/DeveloperJunkSafety.h"

#include "base/Paths.h"
#include "devjunk/DeveloperJunkCatalog.h"
#include "devjunk/GitWorktreeSafety.h"
#include "devjunk/ProjectArtifactSafety.h"
#include "locations/PlatformLocations.h"
#include "safety/CleanupSafety.h"

#include <algorithm>

namespace dustmere {

namespace {

// Changes only a to z, so the result does not depend on the locale and the bytes of multi-byte
// UTF-8 characters pass through untouched.
std::string asciiUppercased(std::string_view text) {
    std::string upper(text);
    std::ranges::transform(upper, upper.begin(),
                           [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return upper;
}

} // namespace

DeveloperJunkSweepPlaces DeveloperJunkSweepPlaces::resolve(const PlatformLocations& locations) {
    DeveloperJunkSweepPlaces places;
    places.home = normalizePath(locations.home());
    places.resolvedHome = resolvingSymlinks(places.home);
    for (const DeveloperJunkLocation& row : DeveloperJunkCatalog::locations()) {
        // Only rows whose contents may go are collected; a path that lies in a row of another
        // scope gets no permission from this list.
        if (row.scope == DeveloperJunkLocation::Scope::contents) {
            // The qualified name picks the free function. Unqualified, the name would find the
            // member function, which needs an object and cannot be called from a static function.
            places.contentsLocations.push_back(dustmere::resolvingParentSymlinks(row.location(locations)));
        }
    }
    places.simulatorDevices =
        dustmere::resolvingParentSymlinks(appendingPathComponent(places.home, "Library/Developer/CoreSimulator/Devices"));
    places.ai = AIClutterPlaces::resolve(locations);
    return places;
}

// Resolves links in the parent only and puts the last component back as written, so a path that is
// itself a link is judged as the link, not as its target. The root has no parent to resolve and is
// returned as it is.
std::string DeveloperJunkSweepPlaces::resolvingParentSymlinks(const std::string& normalPath) {
    if (normalPath == "/") {
        return normalPath;
    }
    const std::string parent = parentPath(normalPath);
    auto found = resolvedParents_.find(parent);
    if (found == resolvedParents_.end()) {
        found = resolvedParents_.emplace(parent, resolvingSymlinks(parent)).first;
    }
    return appendingPathComponent(found->second, lastPathComponent(normalPath));
}

bool DeveloperJunkSafety::canSweep(std::string_view path, DeveloperJunkSweepPlaces& places,
                                   const std::set<std::string>& unavailableSimulators,
                                   const ProjectArtifactCatalog::Exists& exists) {
    // The protection rules judge the path as written and resolved, against
    // the home as written and resolved, as CleanupSafety::isProtected does,
    // with the folders resolved once per request.
    const std::string written = normalizePath(path);
    const std::string resolved = places.resolvingParentSymlinks(written);
    // Most paths and homes have no links, so each distinct pair is judged once.
    const bool homeHasLinks = places.resolvedHome != places.home;
    const bool pathHasLinks = resolved != written;
    // Up to four pairs are tested, and one hit is enough to refuse. This has to stay ahead of the
    // permissions below, since each of them returns true at once.
    if (CleanupSafety::isProtectedPath(written, places.home) ||
        (homeHasLinks && CleanupSafety::isProtectedPath(written, places.resolvedHome)) ||
        (pathHasLinks && (CleanupSafety::isProtectedPath(resolved, places.home) ||
                          (homeHasLinks && CleanupSafety::isProtectedPath(resolved, places.resolvedHome))))) {
        return false;
    }
    // A catalog folder itself stays; only what lies inside it may go.
    if (std::ranges::any_of(places.contentsLocations,
                            [&](const std::string& location) { return isStrictlyInside(resolved, location); })) {
        return true;
    }
    // Only a device folder itself qualifies, not something deeper inside it. The set holds
    // upper-case names, so a folder "ab12" is looked up as "AB12".
    if (!unavailableSimulators.empty() && isDirectChild(resolved, places.simulatorDevices) &&
        unavailableSimulators.contains(asciiUppercased(lastPathComponent(resolved)))) {
        return true;
    }
    // The AI check takes the resolved path, while the project and worktree checks take the path as
    // the caller passed it. The later checks run only if the earlier ones say no.
    return AIClutterSafety::liesInAIPlace(resolved, places.ai) ||
           ProjectArtifactSafety::isRemovable(path, places.home, exists) ||
           GitWorktreeSafety::isRemovable(path, places.home);
}

} // namespace dustmere
