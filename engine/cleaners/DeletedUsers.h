#pragma once

#include "cleaners/ExtraJunkItem.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// The disk images of removed user accounts, kept by the other system in one
// folder of its own. Only an administrator may delete them, so every item is
// blocked: the row only points at them. Linux keeps no such images; the
// folder never exists here.
struct DeletedUsers {
    static constexpr std::string_view explanation =
        "Disk images of removed accounts. Deleting them needs an administrator, so reveal them in Files.";
    static constexpr std::string_view blockedReason = "Needs an administrator";
    static constexpr std::string_view folder = "/Users/Deleted Users";
    static constexpr std::array<std::string_view, 3> imageExtensions{"dmg", "sparseimage", "sparsebundle"};

    // The allocated bytes of a file, or of a folder with everything in it.
    using SizeReader = std::function<int64_t(const std::string& path)>;

    // The images directly in the folder (hidden entries left out, extensions
    // compared lower-cased), largest first, each rated review and blocked.
    // A folder that cannot be listed gives nothing.
    static std::vector<ExtraJunkItem> scan(const std::string& searchedFolder, const SizeReader& readSize);
};

} // namespace dustmere
