/*
 * Resolves a rule's folder at call time; the overload taking a home path builds the locations
 * table for that home and hands over to the other.
 */
#include "cleaners/CleanupRule.h"

#include "base/Paths.h"

namespace dustmere {

std::string CleanupRule::location(const PlatformLocations& locations) const {
    if (PlatformLocations::row(id)) {
        return locations.path(id);
    }
    return normalizePath(appendingPathComponent(locations.home(), relativePath));
}

std::string CleanupRule::location(std::string_view homePath) const {
    return location(PlatformLocations::forHome(homePath));
}

} // namespace dustmere
