#pragma once

#include "base/VolumeUsage.h"
#include "sys/MountTable.h"

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Which mounted file systems a person would call a disk, with their names and
// sizes. Plain C++ (no Qt): the rules are tested on recorded mount tables.
namespace dustmere::app {

// One mounted volume as the start screen and the sidebar list it.
struct VolumeInfo {
    std::string url; // the mount point
    std::string name;
    // Absent when the sizes could not be read (never shown as zero).
    std::optional<VolumeUsage> usage;
    bool isInternal = true;
    bool isRemovable = false;

    const std::string& id() const { return url; }
    bool operator==(const VolumeInfo&) const = default;
};

// What the listing reads of the system, one function each, so that tests can
// give recorded answers.
struct VolumeProbe {
    std::function<std::vector<MountEntry>()> mounts;
    // Total and available bytes (statvfs); nothing when unreadable.
    std::function<std::optional<VolumeUsage>(const std::string& mountPoint)> usage;
    // File-system labels by device path (/dev/disk/by-label).
    std::function<std::map<std::string, std::string>()> labels;
    // Whether the disk holding a device is removable; nothing when unknown.
    std::function<std::optional<bool>(const std::string& device)> removable;
    // The device a mount's source names, with links resolved
    // (/dev/mapper/root -> /dev/dm-0).
    std::function<std::string(const std::string& source)> device;

    // This machine: /proc/self/mountinfo, statvfs, /dev/disk/by-label, /sys/class/block.
    static VolumeProbe system();
};

// A file system a person would call a disk: "/" itself, and file systems on
// a block device (or FUSE over one) mounted outside the system's own
// folders. Not pseudo or memory file systems, not network shares, not
// read-only software images (squashfs, erofs), not hidden folders.
bool isDiskMount(const MountEntry& mount);

// The mounted disks: "/" first, the others by name in natural order. A file
// system mounted twice (a bind mount) is listed once, at its whole mount;
// a volume whose total reads as 0 is left out.
std::vector<VolumeInfo> listMountedVolumes(const VolumeProbe& probe = VolumeProbe::system());

// A label as udev writes it in a link name, its \xNN escapes undone.
std::string decodedLabel(std::string_view linkName);

} // namespace dustmere::app
