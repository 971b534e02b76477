/*
 * Tests the name and position of the resolved path first and leaves the mount and marker lookups
 * for last, so a path refused by its text needs neither.
 */
#include "devjunk/ProjectArtifactSafety.h"

#include "base/Paths.h"
#include "devjunk/RemovalPlace.h"

namespace dustmere {

bool ProjectArtifactSafety::isRemovable(std::string_view path, std::string_view home,
                                        const ProjectArtifactCatalog::Exists& exists) {
    const RemovalPlace place(path, home);
    if (!ProjectArtifactCatalog::allFolderNames().contains(lastPathComponent(place.candidate())) ||
        !place.isTwoFoldersBelowHome() || place.isInHomeLibrary()) {
        return false;
    }
    // The last component is not among these, so the artifact itself may bear a dependency name.
    for (std::string_view component : place.middleComponents()) {
        if (component.starts_with('.') || ProjectArtifactCatalog::dependencyFolderNames().contains(component)) {
            return false;
        }
    }
    return !place.isMountPoint() && ProjectArtifactCatalog::matchingRuleOnDisk(place.candidate(), exists) != nullptr;
}

} // namespace dustmere
