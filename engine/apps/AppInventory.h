#pragma once

#include "apps/InstalledApp.h"
#include "locations/UserFolders.h"

#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// Lists the installed applications of a few folders: application bundles,
// and the desktop entries of applications that menus list.
struct AppInventory {
    // The folders searched by default, most important first: the
    // "applications" folders of the user's data folder, of XDG_DATA_DIRS, of
    // Flatpak's and Snap's exports, then the design's /Applications and
    // ~/Applications (which hold bundles where they exist).
    static std::vector<std::string> defaultRoots(const UserFolders& folders);

    // Every application of the roots, sorted by name in the natural order
    // (stable: equal names keep the order found). Each root is listed with
    // its folders one level deep; links to bundles and folders are never
    // followed (desktop entries are read through links, as Flatpak exports
    // them) and bundles never entered. A bundle path or a desktop-file id found again in a later root
    // is dropped: the first root wins, and a hidden entry there hides the
    // application of later roots. Entries that menus do not list
    // (NoDisplay), and anything that cannot be read, are left out.
    static std::vector<InstalledApp> installedApps(const std::vector<std::string>& roots, std::string_view localeId);
};

} // namespace dustmere
