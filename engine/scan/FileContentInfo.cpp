/*
 * Reads one item's storage facts from its status and asks the cloud reader only where the disk
 * shows no allocated bytes.
 */
#include "scan/FileContentInfo.h"

#include "sys/FileStat.h"

namespace dustmere {

std::optional<FileContentInfo> FileContentInfo::read(
    const std::string& path, const std::function<std::optional<CloudItemState>(const std::string&)>& state) {
    std::optional<FileStat> stat = FileStat::lstat(path);
    if (!stat) {
        return std::nullopt;
    }
    FileContentInfo info;
    info.device = stat->device;
    info.inode = stat->inode;
    info.allocatedSize = stat->allocated;
    if (stat->allocated != 0 || stat->isDirectory) {
        info.isCloudOnly = false;
    } else {
        // An empty local file gets here too, so zero allocation alone never makes a file
        // cloud-only.
        std::optional<CloudItemState> cloud = state(path);
        info.isCloudOnly = cloud && cloud->isUbiquitous && !cloud->isDownloaded;
    }
    return info;
}

int64_t FileContentInfo::sharedBytes() const {
    // 100 allocated with 30 private gives 70.
    if (!allocatedSize || !privateSize || *privateSize < 0 || *privateSize >= *allocatedSize) {
        return 0;
    }
    return *allocatedSize - *privateSize;
}

} // namespace dustmere
