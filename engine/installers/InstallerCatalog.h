#pragma once

#include "locations/UserFolders.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// What counts as an installer, and where installers are looked for.
struct InstallerCatalog {
    enum class Kind {
        installer, // by its extension alone
        archive,   // only when its name matches an installed application
    };

    // The other system's disk images and packages, lower-cased.
    static const std::vector<std::string_view>& designExtensions();
    // This system's installer formats: packages, images, self-installers.
    static const std::vector<std::string_view>& linuxExtensions();
    // Archives that are installers only for an application already here.
    static const std::vector<std::string_view>& archiveSuffixes();

    // The kind of a file name, its extension compared lower-cased; nothing
    // for a name that is no installer.
    static std::optional<Kind> kindOf(std::string_view fileName);
    // Whether an installer of this name may be a folder: the other system's
    // folder-style packages (".pkg", ".mpkg") are one installer each. Every
    // other installer is a regular file.
    static bool mayBeFolder(std::string_view fileName);

    // Downloads, Desktop and Documents as user-dirs.dirs names them, in this
    // order, each once.
    static std::vector<std::string> searchFolders(const UserFolders& folders);
};

} // namespace dustmere
