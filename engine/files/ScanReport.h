#pragma once

#include "scan/FileNode.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace dustmere {

// Texts the user saves to a file of their choice. Choosing and writing the
// file belong to the caller.
struct ScanReport {
    // "Path,Bytes,Size,Files,Kind,Depth": the node and its descendants down to
    // maxDepth whose size is at least minBytes, in pre-order, largest first.
    static std::string treeCSV(const FileNode& root, int maxDepth, int64_t minBytes);
    // Quotes a field when needed, and defuses text a spreadsheet would run as
    // a formula ("=", "+", "-", "@", tab) with a leading apostrophe.
    static std::string csvField(std::string_view text);
};

} // namespace dustmere
