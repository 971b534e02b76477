#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// Where a folder offered for removal lies below the home folder, as the
// removal rules of the project and worktree finders judge it: the folder's
// parent links resolved and its own last component kept (a link is judged
// where it lies), the home with every link resolved, components compared
// exactly.
class RemovalPlace {
public:
    RemovalPlace(std::string_view path, std::string_view home);

    const std::string& candidate() const { return candidate_; }
    // At least two folders below the home (nothing directly in it).
    bool isTwoFoldersBelowHome() const;
    // The components between the home and the last one; empty unless
    // isTwoFoldersBelowHome.
    std::vector<std::string_view> middleComponents() const;
    // Whether the first of them, lower-cased, is "library".
    bool isInHomeLibrary() const;
    // A folder with another file system mounted on it cannot be moved.
    bool isMountPoint() const;

private:
    std::string candidate_;
    std::string home_;
};

} // namespace dustmere
