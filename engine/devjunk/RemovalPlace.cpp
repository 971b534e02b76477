/*
 * Resolves both paths once, at construction, so the position questions all compare the same two
 * strings; only the mount test asks the disk again.
 */
#include "devjunk/RemovalPlace.h"

#include "base/Paths.h"
#include "base/Text.h"
#include "sys/FileStat.h"

namespace dustmere {

RemovalPlace::RemovalPlace(std::string_view path, std::string_view home)
    : candidate_(resolvingParentSymlinks(normalizePath(path))), home_(resolvingSymlinks(normalizePath(home))) {}

bool RemovalPlace::isTwoFoldersBelowHome() const {
    // For the home /home/u, /home/u/a/build has two components more and passes, while
    // /home/u/build has one more and fails.
    return isStrictlyInside(candidate_, home_) && pathComponents(candidate_).size() >= pathComponents(home_).size() + 2;
}

std::vector<std::string_view> RemovalPlace::middleComponents() const {
    if (!isTwoFoldersBelowHome()) {
        return {};
    }
    const std::vector<std::string_view> components = pathComponents(candidate_);
    // The guard above keeps this range valid. The views point into candidate_, so they must not
    // outlive this object.
    return std::vector<std::string_view>(components.begin() + static_cast<std::ptrdiff_t>(pathComponents(home_).size()),
                                         components.end() - 1);
}

bool RemovalPlace::isInHomeLibrary() const {
    const std::vector<std::string_view> middle = middleComponents();
    return !middle.empty() && lowercased(middle.front()) == "library";
}

bool RemovalPlace::isMountPoint() const {
    const std::optional<FileStat> stat = FileStat::lstat(candidate_);
    return stat && stat->isMountRoot;
}

} // namespace dustmere
