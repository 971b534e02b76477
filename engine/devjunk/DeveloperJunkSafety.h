#pragma once

#include "devjunk/AIClutterSafety.h"
#include "devjunk/ProjectArtifactCatalog.h"

#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dustmere {

class PlatformLocations;

// What the sweep check compares against, resolved once for a whole request:
// the catalog's folders, the simulator devices folder and the AI places.
// It also remembers the parent folders it resolved, since a request's items
// share a few parents: one request, one thread.
struct DeveloperJunkSweepPlaces {
    std::string home;
    std::string resolvedHome;
    std::vector<std::string> contentsLocations; // catalog rows whose children may go
    std::string simulatorDevices;
    AIClutterPlaces ai;

    static DeveloperJunkSweepPlaces resolve(const PlatformLocations& locations);
    // The normalised path with its parent folders' links resolved.
    std::string resolvingParentSymlinks(const std::string& normalPath);

private:
    std::unordered_map<std::string, std::string> resolvedParents_;
};

// The last word on whether a developer junk item may go to the Trash: only
// what the engine knows how to clean, never anything protected.
struct DeveloperJunkSafety {
    // `unavailableSimulators`: upper-case UDIDs of simulators whose runtime is gone.
    static bool canSweep(std::string_view path, DeveloperJunkSweepPlaces& places,
                         const std::set<std::string>& unavailableSimulators,
                         const ProjectArtifactCatalog::Exists& exists = ProjectArtifactCatalog::itemExists);
};

} // namespace dustmere
