#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace dustmere::app {

// Free space as the emptying of the Trash measures it before and after: the
// bytes available on each file system that holds one of the places, every
// file system counted once however many of the places lie on it (two Trash
// folders on one disk must not count its free space twice).
struct VolumeFreeSpace {
    struct Reading {
        uint64_t device = 0;   // the file system, as st_dev gives it
        int64_t available = 0; // bytes available to the user
        bool operator==(const Reading&) const = default;
    };
    // The file system holding a path; nothing when it cannot be read.
    using Reader = std::function<std::optional<Reading>(const std::string& path)>;

    static constexpr std::chrono::seconds readTimeout{5};

    // stat and statvfs of the path, given up after readTimeout (a network
    // file system whose server is gone can hang). Call it from a worker.
    static std::optional<Reading> read(const std::string& path);

    // The sum over the distinct file systems of the paths; a path that
    // cannot be read counts nothing.
    static int64_t total(std::span<const std::string> paths, const Reader& reader);
};

} // namespace dustmere::app
