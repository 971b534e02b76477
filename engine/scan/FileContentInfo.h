#pragma once

#include "scan/CloudItemState.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dustmere {

// The storage facts of one file, read without following a symbolic link and
// without reading its content.
struct FileContentInfo {
    std::optional<uint64_t> device;
    std::optional<uint64_t> inode;
    std::optional<int64_t> allocatedSize;
    // Bytes that no clone shares. Linux file systems do not report it, so it
    // is absent here and shared bytes are 0.
    std::optional<int64_t> privateSize;
    // The content lives only in the cloud. Linux has no such files, so only a
    // cloud state reader that says so (a test's) makes this true; a stray
    // ".Name.icloud" file copied from another system is an ordinary file.
    bool isCloudOnly = false;

    bool operator==(const FileContentInfo&) const = default;

    // The facts of the item at `path`, or nothing when its status cannot be
    // read. `state` reads the cloud state of a file with no allocated bytes.
    static std::optional<FileContentInfo> read(
        const std::string& path,
        const std::function<std::optional<CloudItemState>(const std::string&)>& state = CloudItemState::read);

    // allocatedSize − privateSize when both are known and 0 ≤ private < allocated; else 0.
    int64_t sharedBytes() const;
};

} // namespace dustmere
