#pragma once

#include "scan/ScanOptions.h"
#include "scan/ScanProgress.h"
#include "scan/ScanResult.h"
#include "sys/FileSystemCalls.h"
#include "sys/MountTable.h"

#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <string_view>

namespace dustmere {

// Turns a folder or a whole volume into a FileNode tree of allocated sizes.
// It only lists folders and reads their entries' status: it opens no file,
// follows no symbolic link below the root and changes nothing on disk.
class DiskScanner {
public:
    explicit DiskScanner(ScanOptions options = ScanOptions(), FileSystemCalls calls = FileSystemCalls::real());

    const ScanOptions& options() const { return options_; }

    // Scans `path` (normalised; a symbolic link as the root is resolved),
    // adding to `progress` as it goes. Throws std::filesystem::filesystem_error
    // when the root's status cannot be read (not a directory when a part of
    // the path is a file, else no such file), and
    // CancellationError when `stop` is requested; then no task of the scan
    // is left running.
    ScanResult scan(std::string_view path, ScanProgress& progress, std::stop_token stop = {}) const;

    // The allocated size of what lies at `path`, or nothing when it could
    // not be measured: a missing or unreadable root, or a cancelled scan.
    // An empty folder measures 0.
    std::optional<int64_t> totalSize(std::string_view path, std::stop_token stop = {}) const;

    // "/" or a mount point of this process's mount table.
    static bool isVolumeRoot(std::string_view path);
    // "/" or a mount point of `mounts`.
    static bool isVolumeRoot(std::string_view path, std::span<const MountEntry> mounts);

private:
    ScanOptions options_;
    FileSystemCalls calls_;
};

} // namespace dustmere
