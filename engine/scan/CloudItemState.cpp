/*
 * Derives a badge and a refusal reason from a set of sync flags, and tells by path whether an item
 * lies in the cloud folder. On Linux read leaves every flag at its default, so an existing item
 * has no badge and is refused as not in the cloud.
 */
#include "scan/CloudItemState.h"

#include "base/Paths.h"
#include "base/Text.h"
#include "sys/FileStat.h"

#include <algorithm>
#include <vector>

namespace dustmere {

std::optional<CloudItemState> CloudItemState::read(const std::string& path) {
    // lstat looks at a link itself, so a dangling link still has a state.
    if (!FileStat::lstat(path)) {
        return std::nullopt;
    }
    return CloudItemState{};
}

std::optional<CloudItemState::Badge> CloudItemState::badge() const {
    if (!isUbiquitous) {
        return std::nullopt;
    }
    return isDownloaded ? Badge::downloaded : Badge::cloudOnly;
}

std::optional<std::string> CloudItemState::evictionRefusal() const {
    if (!isUbiquitous) {
        return "Not in iCloud Drive.";
    }
    if (!isDownloaded) {
        return "Already only in iCloud.";
    }
    if (hasUnresolvedConflicts) {
        return "Has unresolved iCloud conflicts. Open it to resolve them first.";
    }
    // An unknown upload state does not refuse: an empty optional is not equal to false.
    if (isUploading || isUploaded == false) {
        return "Not uploaded to iCloud yet. Wait for it to finish syncing.";
    }
    return std::nullopt;
}

std::string_view toString(CloudItemState::Badge badge) {
    return badge == CloudItemState::Badge::cloudOnly ? "cloudOnly" : "downloaded";
}

std::optional<CloudItemState::Badge> cloudBadgeFromString(std::string_view raw) {
    if (raw == "cloudOnly") {
        return CloudItemState::Badge::cloudOnly;
    }
    if (raw == "downloaded") {
        return CloudItemState::Badge::downloaded;
    }
    return std::nullopt;
}

bool isInCloudDrive(std::string_view path, std::string_view home) {
    std::vector<std::string> drive =
        lowercasedPathComponents(appendingPathComponent(normalizePath(home), "Library/Mobile Documents"));
    std::vector<std::string> item = lowercasedPathComponents(path);
    // The size test leaves out the drive folder itself and keeps std::equal within the item's
    // components.
    return item.size() > drive.size() && std::equal(drive.begin(), drive.end(), item.begin());
}

} // namespace dustmere
