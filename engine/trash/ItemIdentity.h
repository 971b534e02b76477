#pragma once

#include "trash/TrashIdentity.h"

#include <optional>
#include <string_view>

namespace dustmere {

struct FileStat;
class ItemFolder;

// Which item a listing meant: the item itself (device and inode; for a file
// also its size and modification time) and the folder that held it (device
// and inode). Recorded when the item is collected or listed, and compared
// just before it is moved, relative to its folder opened for the move: a
// folder swapped for a link to another one, a file of the same size put in
// the item's place, a folder replaced by another are all refused, so nothing
// but the listed item, from the listed folder, ever goes to the Trash.
struct ItemIdentity {
    TrashIdentity item;
    TrashIdentity folder; // device, inode and the directory flag only

    static ItemIdentity of(const FileStat& folder, const FileStat& item);
    // The identity kept of a folder: device, inode and the directory flag.
    static TrashIdentity folderOf(const FileStat& folder);
    // The identity of what stands at the path now, read relative to its
    // opened folder; nothing when it cannot be read.
    static std::optional<ItemIdentity> record(std::string_view path);

    // The identity of the item's place only (the item's and the folder's
    // device and inode), for items whose content may change without making
    // them other items: a cache that Smart Scan found is still that cache
    // when it has grown.
    ItemIdentity placeOnly() const;

    // Why what the opened folder holds under the item's name now is not the
    // recorded item, or nothing when folder and item are the recorded ones.
    std::optional<std::string_view> mismatch(const ItemFolder& folder, const std::optional<FileStat>& item) const;

    bool operator==(const ItemIdentity&) const = default;
};

} // namespace dustmere
