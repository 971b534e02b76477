#pragma once

#include "sys/FileDescriptor.h"
#include "sys/FileStat.h"

#include <optional>
#include <string>
#include <string_view>

namespace dustmere {

// The folder that holds an item, opened so that whatever is then done to the
// item happens relative to that very folder: a name renamed or swapped for a
// link after the opening changes nothing that was opened, and the length of
// the item's path never matters.
//
// The folder is reached the way its path leads there now, links on the way
// included, because a link in the user's own layout is no fault. A caller
// that must know that it is the folder it listed compares the folder's
// identity (see ItemIdentity) instead of refusing links.
class ItemFolder {
public:
    // Nothing for "/" or a relative path, or when the folder cannot be
    // opened (-errno in `error`).
    static std::optional<ItemFolder> open(std::string_view path, int* error = nullptr);

    int fd() const { return fd_.get(); }
    // The folder's own status, read from the open folder.
    const FileStat& stat() const { return stat_; }
    // The item's name in the folder.
    const std::string& name() const { return name_; }
    // The item's status now, its own name never followed.
    std::optional<FileStat> item() const;

private:
    ItemFolder(FileDescriptor fd, FileStat stat, std::string name);

    FileDescriptor fd_;
    FileStat stat_;
    std::string name_;
};

// Opens the folder at an absolute path of any length as a path walk would,
// following links: the path is opened a stretch at a time, each stretch
// shorter than the kernel's path limit and relative to the folder before it.
// The descriptor is an O_PATH one, good for the *at calls and for status.
// Gives the descriptor, or -errno.
int openFolderAlongPath(std::string_view absolutePath);

// The status of the item at a path of any length, its last component never
// followed; nothing when it cannot be read.
std::optional<FileStat> statAlongPath(std::string_view path);

} // namespace dustmere
