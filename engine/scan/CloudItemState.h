#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dustmere {

// The cloud-sync state of one item. Linux has no iCloud Drive: every item
// reads as kept locally and not in the cloud.
struct CloudItemState {
    enum class Badge { cloudOnly, downloaded };

    bool isUbiquitous = false;
    // A current local copy exists; always true for an item not kept in the cloud.
    bool isDownloaded = true;
    // Whether the content has reached the cloud; absent when unknown.
    std::optional<bool> isUploaded;
    bool hasUnresolvedConflicts = false;
    bool isUploading = false;

    bool operator==(const CloudItemState&) const = default;

    // The state of the item at `path`, or nothing when it cannot be read.
    static std::optional<CloudItemState> read(const std::string& path);

    // downloaded or cloudOnly for an item kept in the cloud, else nothing.
    std::optional<Badge> badge() const;
    // Why the item's local copy may not be removed, or nothing when it may.
    std::optional<std::string> evictionRefusal() const;
};

std::string_view toString(CloudItemState::Badge badge);
std::optional<CloudItemState::Badge> cloudBadgeFromString(std::string_view raw);

// Whether `path` lies strictly below the home folder's "Library/Mobile
// Documents" (the iCloud Drive folder), comparing components lower-cased.
bool isInCloudDrive(std::string_view path, std::string_view home);

} // namespace dustmere
