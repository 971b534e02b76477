/*
 * Finds the user's folders from the environment, read afresh on each call; the app's folder builds
 * on the data folder, which falls back on the home folder.
 */
#include "base/UserDirectories.h"

#include "base/Paths.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace dustmere {

std::string homeDirectory() {
    // An empty or relative HOME counts as unset.
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        return normalizePath(home);
    }
    if (const passwd* account = ::getpwuid(::getuid()); account && account->pw_dir) {
        return normalizePath(account->pw_dir);
    }
    return "/";
}

std::string dataHomeDirectory() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
        return normalizePath(data);
    }
    return homeDirectory() + "/.local/share";
}

std::string applicationSupportDirectory() { return dataHomeDirectory() + "/Dustmere"; }

} // namespace dustmere
