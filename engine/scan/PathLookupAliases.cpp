/*
 * Tests whole paths by exact match against two short lists, so a path below a listed folder or
 * with a trailing slash does not match.
 */
#include "scan/PathLookupAliases.h"

#include <algorithm>

namespace dustmere {

bool PathLookupAliases::isAlias(std::string_view path) {
    if (!path.starts_with("/.") || path.find('/', 1) != std::string_view::npos) {
        return false;
    }
    // The names have no leading slash: "/.vol" is looked up as ".vol".
    return std::find(names.begin(), names.end(), path.substr(1)) != names.end();
}

bool PathLookupAliases::isRuntimeFolder(std::string_view path) {
    return std::find(runtimeFolders.begin(), runtimeFolders.end(), path) != runtimeFolders.end();
}

} // namespace dustmere
