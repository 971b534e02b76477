#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// Turns the unreadable folders of a scan into one piece of advice for the
// user. Linux has no per-application disk access, so the application can
// read whatever its user can: the advice is either nothing or that some
// folders need an administrator.
class FullDiskAccessAdvisor {
public:
    struct Advice {
        enum class Kind { needsAdministrator, none, grantFullDiskAccess };
        Kind kind = Kind::none;
        // With needsAdministrator: the number of folders that could not be read.
        int64_t count = 0;

        static Advice none() { return {Kind::none, 0}; }
        static Advice needsAdministrator(int64_t count) { return {Kind::needsAdministrator, count}; }
        static Advice grantFullDiskAccess() { return {Kind::grantFullDiskAccess, 0}; }
        bool operator==(const Advice&) const = default;
    };

    // Places that the original platform guards per application. They are
    // kept as written: on Linux they only match folders of that name.
    static constexpr std::array<std::string_view, 13> protectedSuffixes{
        "/Library/Mail",
        "/Library/Messages",
        "/Library/Safari",
        "/Library/Cookies",
        "/Library/HomeKit",
        "/Library/Application Support/AddressBook",
        "/Library/Application Support/CallHistoryDB",
        "/Library/Application Support/com.apple.TCC",
        "/Library/Containers/com.apple.Safari",
        "/Library/Metadata/CoreSpotlight",
        "/.Trash",
        "/Library/Suggestions",
        "/Library/Group Containers",
    };

    // Whether the failures lie in guarded places: any path inside `home`, or
    // ending in a protected suffix. Exact, case-sensitive comparisons.
    static bool errorsInProtectedFolders(int64_t errorCount, const std::vector<std::string>& errorPaths,
                                         std::string_view home);
    static Advice advice(int64_t errorCount, const std::vector<std::string>& errorPaths, bool hasFullDiskAccess,
                         std::string_view home);
    // Whether the application may read the guarded folders of `home` now.
    // Always true on Linux, where no such per-application guard exists.
    static bool probeProtectedFolders(std::string_view home);
};

} // namespace dustmere
