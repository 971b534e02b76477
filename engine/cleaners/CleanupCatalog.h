#pragma once

#include "cleaners/CleanupRule.h"

#include <span>
#include <string_view>
#include <vector>

namespace dustmere {

// The seven Quick Clean locations: four that fill up on their own and are
// cleaned, three that only deserve a look.
struct CleanupCatalog {
    static constexpr int oldDownloadsDays = 90;

    static const std::vector<CleanupRule>& rules();
    // The rule of that id; throws std::out_of_range for any other id.
    static const CleanupRule& rule(std::string_view id);

    // Whether the item lies strictly inside the folder of a rule that cleans
    // its contents, with the links of both parent folders resolved. Asked
    // again for every item just before it is moved.
    static bool covers(std::string_view itemPath, const PlatformLocations& locations,
                       std::span<const CleanupRule> rules);
    static bool covers(std::string_view itemPath, std::string_view homePath, std::span<const CleanupRule> rules);
};

} // namespace dustmere
