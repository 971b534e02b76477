#include "cleaners/CleanupRule.h"

#include "base/Paths.h"

namespace dustmere {

std::string CleanupRule::location(std::string_view homePath) const {
    return normalizePath(appendingPathComponent(normalizePath(homePath), relativePath));
}

} // namespace dustmere
