/*
 * Turns the table of mounted file systems into the list of disks shown to the user. Whatever is
 * read from the machine comes through the functions of a VolumeProbe, so the selection itself
 * works on plain values. The listing filters the mounts, drops those covered by a later one, sorts
 * the rest so that the preferred mount of a device comes first, and then keeps one volume per
 * device. Labels are keyed by resolved device path, so a mount's source must go through the
 * probe's device function before its label is looked up.
 */
#include "core/MountedVolumes.h"

#include "core/AppModelServices.h"

#include "base/FileIO.h"
#include "base/Paths.h"
#include "base/Text.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

namespace dustmere::app {
namespace {

// File systems of software images, mounted read-only from a file: snaps,
// live systems, app images.
constexpr std::array<std::string_view, 3> imageFileSystems{"squashfs", "erofs", "cramfs"};

// The system's own folders: what is mounted there is part of the system, not
// a disk of the user's (/boot/efi, a separate /var, a snap's squashfs).
constexpr std::array<std::string_view, 13> systemFolders{"/boot", "/efi", "/etc", "/usr", "/var", "/tmp", "/opt",
                                                         "/srv",  "/snap", "/proc", "/sys", "/dev", "/run"};

// Folders inside the system's where removable media are mounted.
constexpr std::array<std::string_view, 1> mediaFoldersInSystem{"/run/media"};

// The folders where the desktop mounts the disks it finds plugged in.
constexpr std::array<std::string_view, 2> mediaFolders{"/media", "/run/media"};

bool isInsideAny(std::string_view path, std::span<const std::string_view> folders) {
    return std::any_of(folders.begin(), folders.end(),
                       [&](std::string_view folder) { return isSameOrInside(path, folder); });
}

// Every component is tested, not just the last, so "/home/u/.cache/disk" counts as hidden although
// "disk" itself has no dot.
bool hasHiddenComponent(std::string_view path) {
    for (std::string_view component : pathComponents(path)) {
        if (component.starts_with('.')) {
            return true;
        }
    }
    return false;
}

// "fuseblk" also begins with "fuse", so the exact test must stay ahead of the prefix test, or
// disks mounted through FUSE would be rejected with the network ones.
bool isBlockBacked(const MountEntry& mount) {
    if (mount.fileSystemType == "fuseblk") {
        return true; // ntfs-3g, exfat-fuse: FUSE over a disk partition
    }
    if (mount.fileSystemType.starts_with("fuse")) {
        return false; // sshfs, rclone, portals: not a disk
    }
    return mount.source.starts_with("/dev/");
}

// Candidates in the order a duplicate is resolved: the whole file system
// before a bind mount of a folder inside it, then the shorter mount point.
bool comesFirst(const MountEntry& a, const MountEntry& b) {
    const bool aWhole = a.root == "/";
    const bool bWhole = b.root == "/";
    if (aWhole != bWhole) {
        return aWhole;
    }
    if (a.mountPoint.size() != b.mountPoint.size()) {
        return a.mountPoint.size() < b.mountPoint.size();
    }
    // Ids break the last tie: std::sort does not keep the order of equal elements, so without them
    // the mount chosen for a device could vary.
    return a.mountId < b.mountId;
}

std::string mountPointName(const std::string& mountPoint) { return std::string(lastPathComponent(mountPoint)); }

std::map<std::string, std::string> systemLabels() {
    std::map<std::string, std::string> labels;
    std::error_code error;
    const std::filesystem::path folder("/dev/disk/by-label");
    // A missing folder sets the error and the loop never starts, giving an empty map; an error
    // while stepping ends it with the labels read so far.
    for (auto it = std::filesystem::directory_iterator(folder, error); !error && it != std::filesystem::directory_iterator();
         it.increment(error)) {
        std::error_code resolveError;
        const std::filesystem::path device = std::filesystem::canonical(it->path(), resolveError);
        if (!resolveError) {
            // The key is the link's resolved target, the same form systemDevice returns. If two
            // links lead to one device, emplace keeps the first label met.
            labels.emplace(device.string(), decodedLabel(it->path().filename().string()));
        }
    }
    return labels;
}

// A source that does not resolve to an existing path is handed back unchanged; it then simply
// finds no label.
std::string systemDevice(const std::string& source) {
    std::error_code error;
    const std::filesystem::path device = std::filesystem::canonical(source, error);
    return error ? source : device.string();
}

std::optional<bool> systemRemovable(const std::string& device) {
    if (!device.starts_with("/dev/")) {
        return std::nullopt;
    }
    std::error_code error;
    // Entries of /sys/class/block are links. Resolving them leads to the real device folder, where
    // a partition lies inside its disk (…/block/sdb/sdb1), so the parent folder taken below is the
    // disk only on the resolved path.
    const std::filesystem::path block =
        std::filesystem::canonical(std::filesystem::path("/sys/class/block") / lastPathComponent(device), error);
    if (error) {
        return std::nullopt;
    }
    // A partition's removable flag is its disk's, one folder up.
    const std::filesystem::path disk = std::filesystem::exists(block / "partition", error) ? block.parent_path() : block;
    std::optional<std::string> flag = readWholeFile((disk / "removable").string());
    if (!flag || flag->empty()) {
        return std::nullopt;
    }
    return flag->front() == '1';
}

} // namespace

VolumeProbe VolumeProbe::system() {
    return VolumeProbe{
        .mounts = MountTable::read,
        .usage =
            [](const std::string& mountPoint) {
                return AppModelServices::statVolumeWithin(mountPoint, AppModelServices::volumeReadTimeout);
            },
        .labels = systemLabels,
        .removable = systemRemovable,
        .device = systemDevice,
    };
}

bool isDiskMount(const MountEntry& mount) {
    // The root is accepted before any other test, so a system running from an overlay or a
    // read-only image still lists its "/".
    if (mount.mountPoint == "/") {
        return true;
    }
    if (!isBlockBacked(mount)) {
        return false;
    }
    if (std::find(imageFileSystems.begin(), imageFileSystems.end(), mount.fileSystemType) != imageFileSystems.end()) {
        return false;
    }
    // The media folders are an exception inside the system's: "/run/media/u/stick" lies in "/run"
    // yet passes, while "/var/lib/data" is refused.
    if (isInsideAny(mount.mountPoint, systemFolders) && !isInsideAny(mount.mountPoint, mediaFoldersInSystem)) {
        return false;
    }
    return !hasHiddenComponent(mount.mountPoint);
}

std::vector<VolumeInfo> listMountedVolumes(const VolumeProbe& probe) {
    std::vector<MountEntry> candidates;
    for (MountEntry& mount : probe.mounts()) {
        if (isDiskMount(mount)) {
            candidates.push_back(std::move(mount));
        }
    }
    // A later mount over the same folder hides the earlier one.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const MountEntry& a, const MountEntry& b) { return a.mountId > b.mountId; });
    std::vector<MountEntry> visible;
    // The highest mount id comes first, so the first entry met for a folder is the one on top:
    // with ids 30 and 41 both on "/mnt/a", 41 is kept.
    for (MountEntry& mount : candidates) {
        const bool hidden = std::any_of(visible.begin(), visible.end(),
                                        [&](const MountEntry& kept) { return kept.mountPoint == mount.mountPoint; });
        if (!hidden) {
            visible.push_back(std::move(mount));
        }
    }
    // The device check below keeps the first mount it meets, so this order decides which one that
    // is: a mount with root "/" wins over one of the same device with root "/photos".
    std::sort(visible.begin(), visible.end(), comesFirst);

    const std::map<std::string, std::string> labels = probe.labels();
    std::vector<uint64_t> listedDevices;
    std::optional<VolumeInfo> startup;
    std::vector<VolumeInfo> others;
    for (const MountEntry& mount : visible) {
        // "/" is listed even when it shares its device (a bind of its own folder).
        const bool isStartup = mount.mountPoint == "/";
        if (!isStartup &&
            std::find(listedDevices.begin(), listedDevices.end(), mount.device) != listedDevices.end()) {
            continue;
        }
        // Unreadable sizes keep the volume, with its usage absent. A total of 0 drops it before
        // its device is recorded, so another mount of that device can still be listed.
        std::optional<VolumeUsage> usage = probe.usage(mount.mountPoint);
        if (usage && usage->total <= 0) {
            continue;
        }
        listedDevices.push_back(mount.device);
        const std::string device = probe.device(mount.source);
        const auto label = labels.find(device);
        const bool removable = probe.removable(device).value_or(false);
        // An empty label counts as none, and the mount point's last component is the name. The two
        // flags are not opposites: a plugged-in drive whose removable flag is 0, mounted at
        // "/run/media/u/Backup", is neither internal nor removable.
        VolumeInfo volume{
            .url = mount.mountPoint,
            .name = label != labels.end() && !label->second.empty() ? label->second : mountPointName(mount.mountPoint),
            .usage = usage,
            .isInternal = !removable && !isInsideAny(mount.mountPoint, mediaFolders),
            .isRemovable = removable,
        };
        if (isStartup) {
            startup = std::move(volume);
        } else {
            others.push_back(std::move(volume));
        }
    }
    // The startup volume is held apart until this sort is done, so it leads the list whatever its
    // name.
    std::stable_sort(others.begin(), others.end(),
                     [](const VolumeInfo& a, const VolumeInfo& b) { return naturalLess(a.name, b.name); });
    if (startup) {
        others.insert(others.begin(), std::move(*startup));
    }
    return others;
}

std::string decodedLabel(std::string_view linkName) {
    std::string out;
    out.reserve(linkName.size());
    for (size_t i = 0; i < linkName.size(); ++i) {
        // An escape takes four characters, all of which must lie within the name: "My\x20Disk"
        // gives 2 * 16 + 0 = 32, a space, and i moves on by 3 here and 1 in the loop. An
        // incomplete or non-hex escape is copied as it stands.
        if (linkName[i] == '\\' && i + 3 < linkName.size() && linkName[i + 1] == 'x') {
            const int high = hexDigitValue(linkName[i + 2]);
            const int low = hexDigitValue(linkName[i + 3]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 3;
                continue;
            }
        }
        out += linkName[i];
    }
    return out;
}

} // namespace dustmere::app
