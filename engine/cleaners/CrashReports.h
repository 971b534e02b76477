#pragma once

#include "cleaners/ExtraJunkItem.h"
#include "locations/PlatformLocations.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// Old crash and hang reports of the user's own. Here they are the files of
// the system's crash folder (Ubuntu's crash reporter writes /var/crash) that
// belong to the user: the folder is shared, and only the user's own reports
// are theirs to remove.
struct CrashReports {
    static constexpr int minimumAgeDays = 30;
    static const std::string& explanation();

    std::string folder;  // where the reports lie
    std::string home;    // for the protected-place rules
    uint32_t userID = 0; // whose reports are offered

    // The crash folder of the locations table, for this process's user.
    static CrashReports forUser(const PlatformLocations& locations);

    // The user's regular files at any depth below the folder (hidden ones
    // and hidden folders left out, links never followed) modified strictly
    // more than 30 days before `now`, rated safe, in the findings order.
    // Anything unreadable is left out; a folder that cannot be walked gives
    // nothing.
    std::vector<ExtraJunkItem> scan(TimePoint now) const;

    // The re-check before a move: not a protected place, inside the folder,
    // and still a regular file (not a link) of the user's own. The age is not
    // tested again.
    bool allows(std::string_view itemPath) const;
};

} // namespace dustmere
