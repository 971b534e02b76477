#pragma once

#include "files/LargeFileItem.h"
#include "scan/FileNode.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// Texts the user saves to a file of their choice. Choosing and writing the
// file belong to the caller.
struct ScanReport {
    // "Name,Path,Bytes,Size,Kind,Modified,Accessed,Stale Score": one line per
    // item in the order given, dates in UTC ISO 8601 (empty when absent), the
    // stale score as of `now`. Names that are not valid UTF-8 are written
    // with U+FFFD, as every text of a report.
    static std::string largeFilesCSV(const std::vector<LargeFileItem>& items, TimePoint now);
    // The title, "N items, SIZE total", an empty line, then one line per item:
    // its size padded to 10 characters, "  stale ", its score, two spaces and
    // its path.
    static std::string textSummary(const std::vector<LargeFileItem>& items, std::string_view title, TimePoint now);
    // "Path,Bytes,Size,Files,Kind,Depth": the node and its descendants down to
    // maxDepth whose size is at least minBytes, in pre-order, largest first.
    static std::string treeCSV(const FileNode& root, int maxDepth, int64_t minBytes);
    // Quotes a field when needed, and defuses text a spreadsheet would run as
    // a formula ("=", "+", "-", "@", tab, carriage return) with a leading
    // apostrophe.
    static std::string csvField(std::string_view text);
};

} // namespace dustmere
