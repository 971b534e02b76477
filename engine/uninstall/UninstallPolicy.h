#pragma once

#include "apps/InstalledApp.h"

#include <optional>
#include <string>
#include <string_view>

namespace dustmere {

// Why an application must not be uninstalled, if it must not. Looks at the
// value only: whether it still exists, runs or may be written is the
// Uninstaller's to find out.
struct UninstallPolicy {
    static constexpr std::string_view ownBundleID = "app.korvel.dustmere";

    // Nothing when the app may be uninstalled, else the message that says why not.
    static std::optional<std::string> blockReason(const InstalledApp& app, std::string_view ownBundleID);
};

} // namespace dustmere
