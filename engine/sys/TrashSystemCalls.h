#pragma once

#include "sys/FileSystemCalls.h"

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dustmere {

// The calls that moving items to and from the Trash and emptying it make of
// the operating system, as one seam: the real calls by default; a test
// replaces one to stage a failure (a file system that refuses a flag, a move
// across devices, a mount inside a trashed folder). Every call gives 0 or a
// descriptor on success and -errno on failure.
struct TrashSystemCalls {
    FileSystemCalls files = FileSystemCalls::real(); // folders, entries, status
    // The status of an open descriptor itself.
    std::function<std::optional<FileStat>(int fd)> statOpen;
    std::function<int(int directoryFd, const char* name, int flags, mode_t mode)> openFile;
    std::function<int(int directoryFd, const char* name, mode_t mode)> makeDirectory;
    // renameat2: with RENAME_NOREPLACE never replaces the destination.
    std::function<int(int fromFd, const char* from, int toFd, const char* to, unsigned flags)> rename;
    std::function<int(int fromFd, const char* from, int toFd, const char* to)> link;
    std::function<int(int directoryFd, const char* name, int flags)> unlink;
    // Sets the permission bits of an open descriptor (an O_PATH one too).
    std::function<int(int fd, mode_t mode)> changeMode;

    static const TrashSystemCalls& real();
};

// One entry of a folder; `type` is the d_type the kernel gave (DT_UNKNOWN
// when the file system does not tell).
struct DirectoryEntry {
    std::string name;
    unsigned char type = 0;
};

// Every entry of an open folder but "." and ".."; nothing when reading fails.
std::optional<std::vector<DirectoryEntry>> readDirectoryEntries(const FileSystemCalls& calls, int directoryFd);

// The text of an -errno value ("No such file or directory").
std::string systemErrorText(int negativeErrno);

} // namespace dustmere
