/*
 * Builds the record of an installer, the line that says where its app is installed, and the
 * rating, which depends only on the app match, the arrival date and the `now` handed in by the
 * caller, with no clock read here.
 */
#include "installers/InstallerFile.h"

#include "base/Paths.h"

#include <algorithm>
#include <chrono>

namespace dustmere {

std::string InstallerMatch::installedText(std::string_view homePath) const {
    const std::string folder = abbreviatedPath(parentPath(appURL), homePath);
    std::string text = "Installed: " + appName;
    if (version) {
        text += " " + *version;
    }
    return text + " in " + folder;
}

InstallerFile::InstallerFile(std::string_view url, int64_t size, std::optional<TimePoint> date,
                             std::string productName, std::optional<std::string> site,
                             std::optional<InstallerMatch> match, SafetyLevel level)
    : url(normalizePath(url)), size(std::max<int64_t>(size, 0)), date(date),
      productName(std::move(productName)), site(std::move(site)), match(std::move(match)), level(level) {}

SafetyLevel InstallerSafety::level(const std::optional<InstalledApp>& match, std::optional<TimePoint> date,
                                   TimePoint now) {
    if (!match || !date) {
        return SafetyLevel::review;
    }
    // 7 × 86,400 is 604,800 s: a file exactly that old stays at review, one a second older is
    // safe.
    const TimePoint cutoff = now - std::chrono::seconds(int64_t{minimumAgeDays} * 86'400);
    return *date < cutoff ? SafetyLevel::safe : SafetyLevel::review;
}

} // namespace dustmere
