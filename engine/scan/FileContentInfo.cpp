#include "scan/FileContentInfo.h"

#include "base/Paths.h"
#include "base/Text.h"
#include "sys/FileStat.h"

namespace dustmere {
namespace {

// The platform's flag for a file whose content is only in the cloud.
constexpr uint32_t datalessFlag = 0x40000000;

} // namespace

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
    if (stat->flags & datalessFlag) {
        info.isCloudOnly = true;
    } else if (isCloudPlaceholderName(lastPathComponent(path))) {
        info.isCloudOnly = true;
    } else if (stat->allocated != 0 || stat->isDirectory) {
        info.isCloudOnly = false;
    } else {
        std::optional<CloudItemState> cloud = state(path);
        info.isCloudOnly = cloud && cloud->isUbiquitous && !cloud->isDownloaded;
    }
    return info;
}

int64_t FileContentInfo::sharedBytes() const {
    if (!allocatedSize || !privateSize || *privateSize < 0 || *privateSize >= *allocatedSize) {
        return 0;
    }
    return *allocatedSize - *privateSize;
}

bool FileContentInfo::isCloudPlaceholderName(std::string_view name) {
    return name.size() > 7 && name.starts_with('.') && lowercased(name).ends_with(".icloud");
}

} // namespace dustmere
