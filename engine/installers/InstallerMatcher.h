#pragma once

#include "apps/InstalledApp.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// Picks the installed application an installer most likely installs.
struct InstallerMatcher {
    // How well one of an app's names fits, from the match keys of the
    // product, of the download site's name (when known) and of the name: an
    // equal product wins (1000 + length), then a product that begins with a
    // name of 4 or more characters (500 + length), then a site of 4 or more
    // characters equal to the name (100 + length). Names of fewer than 3
    // characters never score.
    static int score(std::string_view productKey, const std::optional<std::string>& siteKey,
                     std::string_view nameKey);

    // The apps with the match keys of their names, made once for all the
    // installers of a listing. Refers to the apps, which must outlive it.
    struct KeyedApps {
        std::span<const InstalledApp> apps;
        std::vector<std::vector<std::string>> nameKeys; // per app, in name order

        explicit KeyedApps(std::span<const InstalledApp> apps);
    };

    // The app with the highest score above 0 over all its names; of equal
    // scores the earlier app and name win.
    static std::optional<InstalledApp> bestMatch(std::string_view productName,
                                                 const std::optional<std::string>& site,
                                                 std::span<const InstalledApp> apps);
    static std::optional<InstalledApp>
    bestMatch(std::string_view productName, const std::optional<std::string>& site, const KeyedApps& apps);
};

} // namespace dustmere
