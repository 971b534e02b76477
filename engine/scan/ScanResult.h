#pragma once

#include "scan/FileNode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dustmere {

// What a finished scan hands back.
struct ScanResult {
    FileNode::Ptr root;
    // Folders that could not be listed, and the paths of the first 200 of
    // them in the order they were met.
    int64_t errorCount = 0;
    std::vector<std::string> errorPaths;
    // Seconds from the start of the scan to the assembly of the result.
    double duration = 0;
    // Further hard links met and counted with 0 bytes.
    int64_t duplicateHardLinks = 0;
    // Entries skipped by a name pattern or folder rule.
    int64_t excludedCount = 0;
    bool usedBulkAttributes = false;

    // Whether the unreadable folders lie in guarded places of the current
    // user's home (see FullDiskAccessAdvisor).
    bool errorsInProtectedFolders() const;
};

} // namespace dustmere
