#pragma once

#include "sys/MountTable.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// One Trash folder of the user: the home Trash, or one of a mounted volume.
// Its items are the entries of its files/ folder.
struct TrashBin {
    std::string url;        // the Trash folder, normalised
    std::string volumeName; // "Home", else the volume folder's name
    bool isHome = false;
    std::string volumeRoot; // the volume's top folder; empty for the home Trash

    std::string filesFolder() const;
    std::string infoFolder() const;
    const std::string& id() const { return url; }

    // The home Trash first, then for every volume its $topdir/.Trash/$uid and
    // $topdir/.Trash-$uid. Reads no disk: a bin may not exist.
    static std::vector<TrashBin> all(std::string_view homeTrash, uint32_t userID,
                                     std::span<const std::string> volumeRoots);

    // The top folders of mounted volumes that may hold a Trash of their own:
    // no pseudo or system file systems, and not the mount of the home Trash.
    static std::vector<std::string> volumeRoots(std::span<const MountEntry> mounts, std::string_view homeTrash);

    bool operator==(const TrashBin&) const = default;
};

uint32_t currentUserID();

} // namespace dustmere
