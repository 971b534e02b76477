#pragma once

#include "sys/FileDescriptor.h"
#include "sys/FileStat.h"
#include "sys/TrashSystemCalls.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Folder work shared by moving to the Trash and emptying it. Everything
// happens relative to folders opened without following links, so that a
// folder swapped for a link between two steps is refused, not followed.
namespace dustmere::trashfolders {

// An open folder with the status it had when opened.
struct OpenFolder {
    FileDescriptor fd;
    FileStat stat;
};

// Whether two entries lie on the same mounted file system.
bool onSameMount(const FileStat& a, const FileStat& b);

// Opens an absolute path one component at a time from "/", never through a
// link at any step. Gives -errno on failure.
int openWithoutLinks(const TrashSystemCalls& calls, std::string_view absolutePath);

// Opens `name` inside `parent`, creating it with mode 0700 when asked and
// missing, and checks that it is a folder owned by `userID` on the parent's
// mount. Nothing when any of that fails.
std::optional<OpenFolder> openOwnedFolder(const TrashSystemCalls& calls, const OpenFolder& parent, const char* name,
                                          uint32_t userID, bool create);

// Moves without ever replacing what stands at the destination, on file
// systems that refuse RENAME_NOREPLACE: a hard link for a file, else a
// placeholder of our own that the move then replaces. Gives 0 or -errno.
int moveWithoutReplacing(const TrashSystemCalls& calls, int fromFd, const char* from, int toFd, const char* to);

// Removes `name` inside the open folder for good, folders with everything in
// them, never following a link and never crossing into another mount, however
// deep the tree (see FolderTreeWalk). Folders of `userID`'s own that their
// owner may not write or search get that permission first, as the desktop's
// Trash does. Gives the reason on failure.
std::optional<std::string> removeEntry(const TrashSystemCalls& calls, const OpenFolder& parent, const char* name,
                                       uint32_t userID);

// The allocated bytes of the entry at `path` and of everything inside it,
// measured as removeEntry would go through it: a link is measured as the link
// itself, other mounts are left out and a file with several hard links counts
// once. What cannot be read counts as nothing.
int64_t measureEntry(const TrashSystemCalls& calls, const std::string& path);

} // namespace dustmere::trashfolders
