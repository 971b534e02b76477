#pragma once

#include "sys/FileStat.h"

#include <cstddef>
#include <functional>
#include <optional>

namespace dustmere {

// The calls a folder walk makes of the operating system, as one seam: the
// real system calls by default, a test's own where a failure, a swapped
// folder or a mount point must be staged.
struct FileSystemCalls {
    // Opens a folder for listing: read-only, close-on-exec, never through a
    // symbolic link. `path` is relative to `directoryFd` (or absolute, or
    // relative to AT_FDCWD); below an open folder no component of it may be a
    // link, while for a path from AT_FDCWD only the last one is checked.
    // Gives the new descriptor, or -errno.
    std::function<int(int directoryFd, const char* path)> openDirectory;
    // Reads the next batch of raw entries of an open folder (getdents64):
    // bytes filled, 0 at the end, or -errno.
    std::function<long(int fd, std::byte* buffer, size_t size)> readEntries;
    // The status of `name` inside an open folder, without following it.
    std::function<std::optional<FileStat>(int directoryFd, const char* name)> statAt;
    // The status of a path, without following its last component.
    std::function<std::optional<FileStat>(const std::string& path)> lstat;

    static const FileSystemCalls& real();
};

// Opens the folder at `path` below the open folder `directoryFd` one
// component at a time, each without following a link (a link on the way
// gives -ELOOP, as openat2 does): the real openDirectory's way where the
// kernel lacks openat2. Gives the new descriptor, or -errno.
int openDirectoryStepwise(int directoryFd, const char* path);

} // namespace dustmere
