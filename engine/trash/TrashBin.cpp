/*
 * Works out where the user's Trash folders would lie, without checking that they are there.
 * volumeRoots reduces the mount table to the top folders worth looking at, and its result has the
 * form that all takes to build the bins. Bin paths are normalised here, so later code can compare
 * them as plain strings.
 */
#include "trash/TrashBin.h"

#include "base/Paths.h"

#include <unistd.h>

#include <algorithm>
#include <array>

namespace dustmere {
namespace {

constexpr std::array<std::string_view, 27> pseudoFileSystems{
    "proc",      "sysfs",     "devtmpfs",  "devpts",     "cgroup",     "cgroup2",  "pstore",
    "bpf",       "securityfs", "debugfs",  "tracefs",    "configfs",   "fusectl",  "mqueue",
    "hugetlbfs", "autofs",    "binfmt_misc", "rpc_pipefs", "nsfs",     "efivarfs", "selinuxfs",
    "squashfs",  "overlay",   "ramfs",     "nfsd",       "fuse.gvfsd-fuse", "fuse.portal",
};

// System places whose mounts never hold a user's Trash; removable media
// mounted under /run/media stay.
constexpr std::array<std::string_view, 9> systemMountFolders{
    "/proc", "/sys", "/dev", "/run", "/boot", "/efi", "/snap", "/var/lib", "/var/snap",
};

bool isSystemMountPoint(std::string_view mountPoint) {
    // This test has to come first because /run is in the list: without it /run/media/u/stick would
    // count as a system place.
    if (isSameOrInside(mountPoint, "/run/media")) {
        return false;
    }
    return std::any_of(systemMountFolders.begin(), systemMountFolders.end(),
                       [&](std::string_view folder) { return isSameOrInside(mountPoint, folder); });
}

} // namespace

std::string TrashBin::filesFolder() const { return appendingPathComponent(url, "files"); }

std::string TrashBin::infoFolder() const { return appendingPathComponent(url, "info"); }

std::vector<TrashBin> TrashBin::all(std::string_view homeTrash, uint32_t userID,
                                    std::span<const std::string> volumeRoots) {
    std::vector<TrashBin> bins{{normalizePath(homeTrash), "Home", true, {}}};
    const std::string uid = std::to_string(userID);
    for (const std::string& root : volumeRoots) {
        const std::string top = normalizePath(root);
        const std::string name(lastPathComponent(top));
        // With user 1000 and the root /mnt/usb the two bins are /mnt/usb/.Trash/1000 and
        // /mnt/usb/.Trash-1000, both named usb.
        bins.push_back({normalizePath(appendingPathComponent(top, ".Trash/" + uid)), name, false, top});
        bins.push_back({normalizePath(appendingPathComponent(top, ".Trash-" + uid)), name, false, top});
    }
    return bins;
}

std::vector<std::string> TrashBin::volumeRoots(std::span<const MountEntry> mounts, std::string_view homeTrash) {
    // Links are resolved first, as the home Trash may really lie on another mount than its path
    // suggests. Without a match no mount is left out on this account.
    std::optional<MountEntry> homeMount = MountTable::containing(mounts, resolvingSymlinks(homeTrash));
    std::vector<std::string> roots;
    for (const MountEntry& mount : mounts) {
        const bool pseudo = std::find(pseudoFileSystems.begin(), pseudoFileSystems.end(), mount.fileSystemType) !=
                            pseudoFileSystems.end();
        if (pseudo || isSystemMountPoint(mount.mountPoint)) {
            continue;
        }
        if (homeMount && mount.mountPoint == homeMount->mountPoint) {
            continue;
        }
        // Stacked mounts can put one mount point in the table twice; a second root would give the
        // same bins again.
        if (std::find(roots.begin(), roots.end(), mount.mountPoint) == roots.end()) {
            roots.push_back(mount.mountPoint);
        }
    }
    return roots;
}

uint32_t currentUserID() { return static_cast<uint32_t>(::getuid()); }

} // namespace dustmere
