/*
 * Decides whether a path may be scanned by a chain of checks in which the first failure gives
 * false. Links are resolved early, and the later checks all look at the resolved path, first by
 * name, then by existence and kind, and last by file system type.
 */
#include "scan/ScannableFolder.h"

#include "base/Paths.h"
#include "scan/PathLookupAliases.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <algorithm>
#include <array>
#include <string>

namespace dustmere {

bool isRuntimeFileSystemType(long type) {
    // A type that is not listed, such as tmpfs, counts as ordinary.
    static constexpr std::array<long, 14> runtimeTypes{
        PROC_SUPER_MAGIC,   SYSFS_MAGIC,       DEVPTS_SUPER_MAGIC, DEBUGFS_MAGIC,
        SECURITYFS_MAGIC,   CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC, TRACEFS_MAGIC,
        BPF_FS_MAGIC,       PSTOREFS_MAGIC,    BINFMTFS_MAGIC,     EFIVARFS_MAGIC,
        0x65735543 /* fusectl */, 0x62656570 /* configfs */,
    };
    return std::find(runtimeTypes.begin(), runtimeTypes.end(), type) != runtimeTypes.end();
}

bool isScannableFolder(std::string_view path) {
    if (!path.starts_with('/')) {
        return false;
    }
    const std::string resolved = resolvingSymlinks(path);
    for (std::string_view runtime : PathLookupAliases::runtimeFolders) {
        // A link /tmp/p to /proc/1 is compared as /proc/1 and refused.
        if (isSameOrInside(resolved, runtime)) {
            return false;
        }
    }
    struct stat status {};
    if (::stat(resolved.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return false;
    }
    struct statfs fileSystem {};
    return ::statfs(resolved.c_str(), &fileSystem) == 0 && !isRuntimeFileSystemType(fileSystem.f_type);
}

} // namespace dustmere
