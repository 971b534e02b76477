/*
 * Measures a path through a FolderSizeWalker with default options, and dates it with a single
 * lstat, so a link gives its own date and not its target's.
 */
#include "devjunk/DirectorySize.h"

#include "base/Paths.h"
#include "sys/FileStat.h"

namespace dustmere {

int64_t DirectorySize::allocatedSize(std::string_view path, const FolderSizeWalker::IsCancelled& isCancelled,
                                     MeasurementPool* pool) {
    return FolderSizeWalker(FolderSizeWalker::Options(), pool).measure(path, isCancelled).bytes;
}

std::optional<TimePoint> DirectorySize::modificationDate(std::string_view path) {
    std::optional<FileStat> stat = FileStat::lstat(normalizePath(path));
    if (!stat) {
        return std::nullopt;
    }
    return stat->modified;
}

} // namespace dustmere
