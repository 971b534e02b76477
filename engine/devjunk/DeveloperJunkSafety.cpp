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
    for (const DeveloperJunkLocation& row : DeveloperJunkCatalog::locations()) {
        if (row.scope == DeveloperJunkLocation::Scope::contents) {
            places.contentsLocations.push_back(resolvingParentSymlinks(row.location(locations)));
        }
    }
    places.simulatorDevices =
        resolvingParentSymlinks(appendingPathComponent(places.home, "Library/Developer/CoreSimulator/Devices"));
    places.ai = AIClutterPlaces::resolve(locations);
    return places;
}

bool DeveloperJunkSafety::canSweep(std::string_view path, const DeveloperJunkSweepPlaces& places,
                                   const std::set<std::string>& unavailableSimulators,
                                   const ProjectArtifactCatalog::Exists& exists) {
    const std::string resolved = resolvingParentSymlinks(normalizePath(path));
    if (CleanupSafety::isProtected(resolved, places.home) || CleanupSafety::isProtected(path, places.home)) {
        return false;
    }
    // A catalog folder itself stays; only what lies inside it may go.
    if (std::ranges::any_of(places.contentsLocations,
                            [&](const std::string& location) { return isStrictlyInside(resolved, location); })) {
        return true;
    }
    if (!unavailableSimulators.empty() && isDirectChild(resolved, places.simulatorDevices) &&
        unavailableSimulators.contains(asciiUppercased(lastPathComponent(resolved)))) {
        return true;
    }
    return AIClutterSafety::canRemove(path, places.home, places.ai) ||
           ProjectArtifactSafety::isRemovable(path, places.home, exists) ||
           GitWorktreeSafety::isRemovable(path, places.home);
}

} // namespace dustmere
