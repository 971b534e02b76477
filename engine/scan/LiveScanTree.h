#pragma once

#include "scan/FileNode.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace dustmere {

// The coarse tree the map shows while a scan runs: at most two levels built
// from the progress's live sizes, thrown away at the next refresh.
class LiveScanTree {
public:
    // The name of the leaf that holds the files lying directly in a folder.
    static constexpr std::string_view filesLabel = "Files";

    // The live key of a folder the scanner has just read: empty for the root
    // (and for any path outside it), else its first one or two components
    // below the root joined by "/".
    static std::string liveKey(std::string_view directoryPath, std::string_view rootPath);

    // A new tree from a copy of the live sizes. Reads only its arguments.
    static FileNode::Ptr build(std::string_view rootPath, std::optional<std::string_view> rootName,
                               const std::map<std::string, int64_t, std::less<>>& liveSizes);
};

} // namespace dustmere
