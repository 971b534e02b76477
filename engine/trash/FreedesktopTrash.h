#pragma once

#include "base/IsoDate.h"
#include "sys/MountTable.h"
#include "sys/TrashSystemCalls.h"
#include "trash/ItemIdentity.h"
#include "trash/TrashMoveResult.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// Moves items into, and back out of, the Trash the way the freedesktop.org Trash
// standard lays it out, so that the desktop's file manager lists and can
// restore what Dustmere trashed. An item on the home Trash's mount goes to
// $XDG_DATA_HOME/Trash; an item on another mount goes to that mount's
// $topdir/.Trash/$uid (only when .Trash is a real folder with the sticky bit)
// or else $topdir/.Trash-$uid. Moves never replace anything and never copy.
class FreedesktopTrash {
public:
    struct Environment {
        std::string homeTrash; // $XDG_DATA_HOME/Trash
        uint32_t userID = 0;
        std::function<std::vector<MountEntry>()> mounts;
        TrashSystemCalls calls;
        std::function<TimePoint()> now;
    };

    static constexpr std::string_view missingMessage = "It no longer exists.";
    static constexpr std::string_view otherVolumeMessage =
        "It is on a different volume from its Trash, and Dustmere moves items without copying them.";
    static constexpr std::string_view noTrashMessage = "Its volume has no Trash folder that Dustmere can use.";
    static constexpr std::string_view nameTakenMessage = "Something else has taken its name meanwhile.";
    static constexpr std::string_view mountPointMessage =
        "It is the top folder of a mounted volume, which can't be moved to the Trash.";

    // The user's own Trash, mounts and system calls.
    FreedesktopTrash();
    explicit FreedesktopTrash(Environment environment);

    static std::string defaultHomeTrash();
    const Environment& environment() const { return env_; }

    // Opens the item's folder, refuses the item when `expected` is given and
    // folder or item are not the recorded ones, reserves a name with a new
    // .trashinfo file and moves the item into files/ relative to the opened
    // folder; the info file goes again when the move fails. Gives the item's
    // place in the Trash and the identity of the folder it left.
    TrashMoveResult moveToTrash(const std::string& path, const std::optional<ItemIdentity>& expected = {}) const;

    // Moves an item out of the Trash to `destination`, never replacing what
    // stands there (even what appeared a moment ago), then removes its info
    // file. The destination's folder is opened first and, when the folder the
    // item left was recorded, must be that folder: another one now reached by
    // its path (a link swapped in, a folder renamed into place) counts as a
    // folder that no longer exists. Gives the reason when it could not be moved.
    std::optional<std::string> putBack(const std::string& trashed, const std::string& destination,
                                       const std::optional<TrashIdentity>& originalFolder = {}) const;

private:
    Environment env_;
};

} // namespace dustmere
