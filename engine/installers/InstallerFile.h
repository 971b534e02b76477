#pragma once

#include "apps/InstalledApp.h"
#include "base/IsoDate.h"
#include "base/SafetyLevel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dustmere {

// The installed application an installer belongs to.
struct InstallerMatch {
    std::string appURL; // the bundle, or here more often the desktop entry
    std::string appName;
    std::optional<std::string> version;

    // "Installed: Notes 2.1 in /Applications": the folder that holds the app,
    // the home written "~".
    std::string installedText(std::string_view homePath) const;

    bool operator==(const InstallerMatch&) const = default;
};

// An installer found in Downloads, Desktop or Documents.
struct InstallerFile {
    std::string url;               // normalised
    int64_t size = 0;              // never negative
    std::optional<TimePoint> date; // when it arrived in its folder
    std::string productName;
    std::optional<std::string> site; // the host it was downloaded from
    std::optional<InstallerMatch> match;
    SafetyLevel level = SafetyLevel::review; // safe or review

    InstallerFile() = default;
    // Normalises the path and holds a negative size at 0.
    InstallerFile(std::string_view url, int64_t size, std::optional<TimePoint> date, std::string productName,
                  std::optional<std::string> site, std::optional<InstallerMatch> match, SafetyLevel level);

    const std::string& id() const { return url; }
    bool isSafe() const { return level == SafetyLevel::safe; }

    bool operator==(const InstallerFile&) const = default;
};

// How installers are rated: safe once their app is here and they arrived
// more than a week ago.
struct InstallerSafety {
    static constexpr int minimumAgeDays = 7;
    static constexpr std::string_view safeReason =
        "The app it installs is already in Applications. Download it again if you ever need it.";
    static constexpr std::string_view reviewReason =
        "No matching app found, or it's recent. Check before you trash it.";

    // Safe with a matched app and a date strictly more than 7 × 86,400 s
    // before now; review otherwise.
    static SafetyLevel level(const std::optional<InstalledApp>& match, std::optional<TimePoint> date,
                             TimePoint now);
};

} // namespace dustmere
