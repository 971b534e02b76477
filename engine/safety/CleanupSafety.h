#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// The last word on places that are never offered for cleaning nor moved to the
// Trash: the file system's own folders, the top folders of the home folder,
// account, key and cloud data, Apple's app containers, media libraries, and
// their Linux counterparts. Pure functions over lower-cased paths; only
// isProtected reads the disk (to see through links in parent folders).
struct CleanupSafety {
    // The suffixes of media-library packages whose contents are protected.
    static constexpr std::array<std::string_view, 7> mediaLibraryExtensions{
        ".photoslibrary", ".musiclibrary", ".tvlibrary", ".imovielibrary",
        ".photobooth",    ".aplibrary",    ".migratedphotolibrary",
    };

    // Whether the item may never be cleaned, judged both as written and with
    // the links of its parent folders resolved, against the home folder both
    // as written and fully resolved. The item itself is never followed.
    static bool isProtected(std::string_view itemPath, std::string_view homePath);

    // The rule set over two paths as given (lower-casing and trailing "/"
    // handled here); touches no disk.
    static bool isProtectedPath(std::string_view itemPath, std::string_view homePath);

    // Whether isProtectedPath could answer differently for a path that ends
    // in this ASCII name than for one that ends in a name of no meaning: a
    // name of its tables, a volume Trash's name, a number, or a name with
    // "com.apple." in it (letter case aside). Asked in two steps, so that a
    // caller with checks of its own lower-cases a name once: the first on
    // the name as it is (false: it does not look at the name), the second
    // on its lower-cased form. `hasDot`: whether the name holds a ".", which
    // the caller knows already.
    static bool mightLookAtName(std::string_view name, bool hasDot);
    static bool looksAtLowercasedName(std::string_view lowercased);

    // Lower-cased, trailing "/" removed; empty becomes "/".
    static std::string normalizedPath(std::string_view path);
    // Split at "/", empty pieces dropped.
    static std::vector<std::string_view> pathComponents(std::string_view path);
};

} // namespace dustmere
