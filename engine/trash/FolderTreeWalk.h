#pragma once

#include "trash/TrashFolders.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace dustmere::trashfolders {

// Walks everything below one folder, each folder's entries before the folder
// itself is left, for measuring and removing Trash items:
// - on an explicit stack, so that depth costs memory, never the thread's stack;
// - with at most `maximumOpenFolders` folders open at once. The deepest ones
//   stay open; a folder whose descriptor the cap closed is reached again, on
//   the way back up, as ".." of the folder just finished, and must then be the
//   very folder (device and inode) it was, or the walk stops;
// - never through a symbolic link, and never into another mount: each folder
//   is checked as listed and again once open.
class FolderTreeWalk {
public:
    static constexpr size_t defaultMaximumOpenFolders = 64;

    static constexpr std::string_view otherMountMessage =
        "It holds another mounted volume, which Dustmere leaves alone.";
    static constexpr std::string_view unreadableMessage = "Its contents can't be read.";
    static constexpr std::string_view changedMessage = "It changed while Dustmere was going through it.";

    // What the visitor made of one entry.
    struct Step {
        std::optional<FileStat> enter;    // a folder to walk into, with its status as listed
        std::optional<std::string> error; // why the entry could not be dealt with

        static Step into(FileStat listed) { return {std::move(listed), std::nullopt}; }
        // Done with the entry; failed when there is an error.
        static Step done(std::optional<std::string> error = std::nullopt) { return {std::nullopt, std::move(error)}; }
    };
    // One entry of an open folder ("." and ".." never come).
    using VisitEntry = std::function<Step(const OpenFolder& folder, const DirectoryEntry& entry)>;
    // A folder the walk has finished, with its parent open: `complete` when
    // nothing inside it failed. Gives an error, or nothing.
    using LeaveFolder =
        std::function<std::optional<std::string>(const OpenFolder& parent, const std::string& name, bool complete)>;

    struct Options {
        uint32_t userID = 0;
        // Folders of the user's own that lack read, write or search permission
        // for their owner get them before the walk goes in, so that what is
        // inside can be removed. Nothing of anyone else's is ever changed.
        bool makeOwnFoldersWritable = false;
        size_t maximumOpenFolders = defaultMaximumOpenFolders;
    };

    FolderTreeWalk(const TrashSystemCalls& calls, Options options, VisitEntry visit, LeaveFolder leave);

    // Walks the folder `name` inside `parent`, whose status as listed is
    // `listed`. Gives the first error met, or nothing when all went well.
    std::optional<std::string> walk(const OpenFolder& parent, const std::string& name, const FileStat& listed) const;

private:
    struct Entered;
    Entered enter(const OpenFolder& parent, const std::string& name, const FileStat& listed) const;
    int openGrantingAccess(const OpenFolder& parent, const std::string& name, const FileStat& listed) const;
    bool isOwnFolderLackingAccess(const FileStat& stat) const;

    const TrashSystemCalls& calls_;
    Options options_;
    VisitEntry visit_;
    LeaveFolder leave_;
};

// The same entry: the same inode on the same device.
bool isSameEntry(const FileStat& a, const FileStat& b);

} // namespace dustmere::trashfolders
