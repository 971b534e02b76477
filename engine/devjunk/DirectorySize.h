#pragma once

#include "base/IsoDate.h"
#include "scan/FolderSizeWalker.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace dustmere {

class MeasurementPool;

// Sizing and dating one item for the developer junk builders and screens.
struct DirectorySize {
    // The allocated bytes of the folder and everything below it, as `du`
    // counts them (see FolderSizeWalker); 0 when nothing is there. Stops with
    // what it has when `isCancelled` (asked every 2,048 entries) answers true.
    static int64_t allocatedSize(std::string_view path, const FolderSizeWalker::IsCancelled& isCancelled = {},
                                 MeasurementPool* pool = nullptr);
    // The item's own content modification date, its last component not
    // followed; for a folder, when its own entries last changed. Nothing
    // when it cannot be read.
    static std::optional<TimePoint> modificationDate(std::string_view path);
};

} // namespace dustmere
