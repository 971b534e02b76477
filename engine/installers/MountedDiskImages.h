#pragma once

#include "sys/MountTable.h"

#include <array>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace dustmere {

// The image files behind the disk images mounted at the moment, so that a
// mounted image is never offered: here the backing files of loop devices and
// the image files of FUSE mounts, and what the other system's disk-image tool
// lists where it is installed.
struct MountedDiskImages {
    // The disk-image tool's arguments.
    static constexpr std::array<std::string_view, 2> arguments{"info", "-plist"};
    static constexpr std::string_view defaultToolPath = "/usr/bin/hdiutil";

    // Each image path as written and with its links resolved.
    std::set<std::string> paths;
    // FUSE mounts that name their image by file name only (a self-mounting
    // AppImage): an installer of that name anywhere counts as mounted.
    std::set<std::string> fileNames;

    bool isMounted(std::string_view itemPath) const;

    // The "image-path" of each entry of the tool's "images" list; nothing
    // from output that is no such property list.
    static MountedDiskImages fromToolOutput(std::string_view output);
    // The backing file of each loop device under `sysBlock` ("/sys/block").
    static MountedDiskImages fromLoopDevices(const std::filesystem::path& sysBlock);
    // The images of FUSE mounts: an absolute source that is a regular file.
    static MountedDiskImages fromMounts(std::span<const MountEntry> mounts);

    // All three together, from the real places, the tool run by its path
    // (nothing from it when it is not installed).
    static MountedDiskImages current(const std::filesystem::path& toolPath = defaultToolPath,
                                     const std::filesystem::path& sysBlock = "/sys/block");

    void add(std::string_view path);
    void merge(const MountedDiskImages& other);
};

} // namespace dustmere
