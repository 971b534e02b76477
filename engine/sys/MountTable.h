#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// One mounted file system as /proc/self/mountinfo lists it.
struct MountEntry {
    uint64_t mountId = 0;
    uint64_t device = 0; // the kernel's packed device number of the file system
    std::string mountPoint; // with the kernel's octal escapes undone
    std::string fileSystemType;
    std::string source;
    // The folder of the file system that is mounted: "/" for the whole of
    // it, another path for a bind mount of a folder inside it.
    std::string root = "/";

    bool operator==(const MountEntry&) const = default;
};

struct MountTable {
    // The mounts of this process; empty when the table cannot be read.
    static std::vector<MountEntry> read();
    // Lines that do not parse are skipped.
    static std::vector<MountEntry> parse(std::string_view text);
    // The mount whose point is the longest whole-component prefix of a
    // normalised path (later mounts over earlier ones at the same point win).
    static std::optional<MountEntry> containing(std::span<const MountEntry> mounts, std::string_view path);
};

} // namespace dustmere
