#pragma once

#include "cleaners/ExtraJunkItem.h"
#include "locations/PlatformLocations.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// Preference property lists that can no longer be read: the app writes a
// fresh one with its default settings. Linux applications keep no such
// folder, so here it only ever finds the design's layout (a home copied from
// the other system, or a test's).
struct BrokenPreferences {
    static constexpr std::string_view explanation =
        "This preferences file can't be read. The app writes a fresh one with default settings.";
    static constexpr std::string_view openAppReason = "Its app is open";
    // Files of this many bytes or more are never read.
    static constexpr size_t sizeLimit = 50'000'000;
    static constexpr double minimumAgeSeconds = 3'600;

    // A file's data, or nothing.
    using DataReader = std::function<std::optional<std::string>(const std::string& path)>;
    // A file's modification date, or nothing.
    using DateReader = std::function<std::optional<TimePoint>(const std::string& path)>;

    std::string folder; // the preferences folder; its "ByHost" folder is searched too
    std::string home;

    static BrokenPreferences forUser(const PlatformLocations& locations);

    // The regular files named "….plist" (any case) directly in the folder,
    // then directly in its "ByHost" folder, hidden ones left out, by path.
    std::vector<std::string> candidateFiles() const;

    // "com.example.editor.plist" gives "com.example.editor"; a last part of
    // 12 or more hexadecimal digits and "-" (the host of a ByHost file) is
    // dropped too.
    static std::string domain(std::string_view fileName);
    // The system's own domains, never listed however damaged.
    static bool isSkippedDomain(std::string_view domain);
    // Not a property list, or one whose top level is no dictionary. A list
    // refused only for its size or depth is not called broken.
    static bool isBroken(std::string_view data);

    // The broken files of unskipped domains, at least `minimumAge` seconds
    // old, rated review; blocked while an app whose bundle identifier (lower-
    // cased in `running`) owns the domain is open. Candidate order.
    std::vector<ExtraJunkItem> scan(TimePoint now, const std::set<std::string>& running,
                                    const DataReader& readData = readFile,
                                    const DateReader& readDate = modificationDate,
                                    double minimumAge = minimumAgeSeconds) const;

    // The re-check before a move: not protected, a ".plist" directly in the
    // folder or its ByHost folder, of an unskipped domain, readable and still
    // broken.
    bool isStillBroken(std::string_view itemPath, const DataReader& readData = readFile) const;

    // The file, never through a link and only when it holds fewer than
    // sizeLimit bytes: a larger one is not read at all.
    static std::optional<std::string> readFile(const std::string& path);
    static std::optional<TimePoint> modificationDate(const std::string& path);
};

} // namespace dustmere
