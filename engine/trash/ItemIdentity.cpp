/*
 * Ties an item to its own device and inode and to those of the folder holding it, so that a move
 * can tell whether both are still the ones listed. An identity is recorded through the opened
 * folder and later compared with what a newly opened folder holds.
 */
#include "trash/ItemIdentity.h"

#include "sys/FileStat.h"
#include "sys/ItemFolder.h"
#include "trash/ItemFingerprint.h"

namespace dustmere {

ItemIdentity ItemIdentity::of(const FileStat& folder, const FileStat& item) {
    ItemIdentity identity;
    identity.item = TrashIdentity::of(item);
    identity.folder = folderOf(folder);
    return identity;
}

// Size and modification time are not copied, since adding or removing entries alters a folder's
// time without making it another folder.
TrashIdentity ItemIdentity::folderOf(const FileStat& folder) {
    TrashIdentity identity;
    identity.device = folder.device;
    identity.inode = folder.inode;
    identity.isDirectory = true;
    return identity;
}

std::optional<ItemIdentity> ItemIdentity::record(std::string_view path) {
    std::optional<ItemFolder> folder = ItemFolder::open(path);
    std::optional<FileStat> item = folder ? folder->item() : std::nullopt;
    if (!item) {
        return std::nullopt;
    }
    return of(folder->stat(), *item);
}

ItemIdentity ItemIdentity::placeOnly() const {
    ItemIdentity place = *this;
    place.item.size.reset();
    place.item.modified.reset();
    return place;
}

std::optional<std::string_view> ItemIdentity::mismatch(const ItemFolder& folder,
                                                       const std::optional<FileStat>& item) const {
    // The folder is checked first, so an item absent from a swapped folder is reported as changed,
    // not missing. Any result but same refuses, an unknown match included.
    if (TrashIdentity::match(this->folder, folderOf(folder.stat())) != TrashIdentity::Match::same) {
        return ItemFingerprint::changedReason;
    }
    if (!item) {
        return ItemFingerprint::missingReason;
    }
    // Device and inode always; a file's size and modification time as well.
    if (TrashIdentity::match(this->item, TrashIdentity::of(*item)) != TrashIdentity::Match::same) {
        return ItemFingerprint::changedReason;
    }
    return std::nullopt;
}

} // namespace dustmere
