#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

struct statx;

namespace dustmere {

// The status of one item, read without following a final symbolic link and
// without triggering an automount. Sizes are allocated bytes unless named
// otherwise.
struct FileStat {
    // The kernel's packed st_dev; the bulk directory reader packs its device
    // numbers the same way, so the two compare equal.
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t linkCount = 0;
    int64_t allocated = 0; // st_blocks × 512
    bool isDirectory = false;
    bool isSymlink = false;
    // The BSD file-flags word. Linux has no such flags (and no dataless
    // files), so it is always 0 here.
    uint32_t flags = 0;

    uint32_t mode = 0; // st_mode: type and permission bits
    uint32_t uid = 0;
    int64_t size = 0; // logical bytes
    // Times a time point cannot hold (before 1678 or after 2262, which some
    // file systems store) read as its first or last moment.
    std::chrono::system_clock::time_point modified;
    // The last access (atime). Under relatime or noatime it is approximate.
    std::chrono::system_clock::time_point accessed;
    // When the entry's status last changed (ctime): the closest Linux has to
    // the date an item was added to its folder.
    std::chrono::system_clock::time_point changed;
    // When the file was made (the birth time), where the file system records it.
    std::optional<std::chrono::system_clock::time_point> created;
    // The mount the item belongs to, when the kernel reports one (5.8 and later).
    std::optional<uint64_t> mountId;
    // The item is the root of a mount (a mount point seen from its parent).
    bool isMountRoot = false;
    // Whether the file system reported the modification and access times; a
    // time it did not report reads as the epoch.
    bool hasModified = false;
    bool hasAccessed = false;

    bool isRegularFile() const;

    bool operator==(const FileStat&) const = default;

    // Status of a path; nothing when it cannot be read (missing, or a parent
    // that may not be searched). Reading it never updates the access time.
    static std::optional<FileStat> lstat(const std::string& path);
    // Status of what a path leads to, links followed all the way.
    static std::optional<FileStat> stat(const std::string& path);
    // Status of `name` inside the open folder `directoryFd` (or AT_FDCWD).
    static std::optional<FileStat> lstatAt(int directoryFd, const char* name);
    // Status of an open descriptor itself (an O_PATH one too).
    static std::optional<FileStat> ofOpen(int fd);
    static FileStat fromStatx(const struct statx& status);
};

} // namespace dustmere
