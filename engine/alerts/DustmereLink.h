#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dustmere {

// A link of the program's own URL scheme, "dustmere": scan a folder, or run
// Smart Scan. Reading one touches no disk and keeps no state; a text that is
// not such a link gives nothing, whatever it holds. Paths are bytes: escapes
// that do not decode to UTF-8 stay the bytes they stand for.
struct DustmereLink {
    enum class Kind { scan, smartScan };

    Kind kind = Kind::smartScan;
    // For a scan: the folder, an absolute path with ".", ".." and repeated
    // separators removed.
    std::string folder;

    static constexpr std::string_view scheme = "dustmere";
    // Longer texts are not read at all.
    static constexpr size_t maximumLength = 16 * 1024;

    static DustmereLink scan(std::string folder);
    static DustmereLink smartScan() { return {}; }

    // "dustmere://scan?path=/x" (the command may also be the path, in any
    // letter case: "dustmere:scan?path=/x", "DUSTMERE:///Scan/?path=/x") and
    // "dustmere://smartscan" or "smart-scan". The value of the first "path"
    // item is an absolute path, "~", "~/…" inside `home`, or a file URL.
    static std::optional<DustmereLink> read(std::string_view url, std::string_view home);

    // The link's text, which `read` gives back: "dustmere://smartscan", or
    // "dustmere://scan?path=" and the folder with every byte outside the
    // plain query characters (and "&", "=", "+", "?", "#") escaped.
    std::string url() const;

    bool operator==(const DustmereLink&) const = default;
};

} // namespace dustmere
