#pragma once

#include "sys/FileDescriptor.h"

#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace dustmere {

// A folder of the program's own stored files (a history, its lock file),
// opened without following a link at its place and worked in relative to the
// open folder: a store folder swapped for a link, which would have the store
// write, or prune, in the link's target, is reported (ELOOP), never used.
// The folders above it are reached as the user's layout leads there.
class StoreFolder {
public:
    // Opens the folder at `path`; with `create`, makes it (0700) and the
    // missing folders above it first. ENOENT when it does not exist and is
    // not to be made, ELOOP when a link stands at its place, ENOTDIR when
    // something else does.
    static std::optional<StoreFolder> open(const std::string& path, bool create, std::error_code& error);

    const std::string& path() const { return path_; }
    int fd() const { return fd_.get(); }

    // A folder inside this one, by the same rules.
    std::optional<StoreFolder> subfolder(std::string_view name, bool create, std::error_code& error) const;
    // The names in the folder, "." and ".." left out; nothing when it cannot be read.
    std::optional<std::vector<std::string>> names() const;
    bool contains(std::string_view name) const;
    std::error_code write(std::string_view name, std::string_view contents) const;
    // A regular file of ours (see readStoredFile).
    std::optional<std::string> read(std::string_view name, std::error_code* error = nullptr) const;
    // Removes a file, or an empty folder; gives whether it went.
    bool remove(std::string_view name) const;
    bool removeEmptyFolder(std::string_view name) const;

private:
    StoreFolder(std::string path, FileDescriptor fd);

    std::string path_;
    FileDescriptor fd_;
};

} // namespace dustmere
