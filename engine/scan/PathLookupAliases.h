#pragma once

#include <array>
#include <string_view>

namespace dustmere {

// Top-level folders that a scan of "/" never enters and never counts.
class PathLookupAliases {
public:
    // Special lookup entries at the top of a volume of the original platform;
    // kept so that a disk formatted there is walked the same way.
    static constexpr std::array<std::string_view, 3> names{".nofollow", ".resolve", ".vol"};
    // The kernel's runtime trees on Linux: virtual, endless or volatile, and
    // never disk usage.
    static constexpr std::array<std::string_view, 4> runtimeFolders{"/proc", "/sys", "/dev", "/run"};

    // "/.vol" is an alias; "/.vol/x", "/Users/.vol" and "/.volumes" are not.
    static bool isAlias(std::string_view path);
    static bool isRuntimeFolder(std::string_view path);
    // Either of the two: folders a walk skips without counting them.
    static bool isNeverWalked(std::string_view path) { return isAlias(path) || isRuntimeFolder(path); }
};

} // namespace dustmere
