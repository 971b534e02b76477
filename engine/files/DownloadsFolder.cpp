/*
 * Decides whether the user's Downloads folder may be listed and, if so, hands it to the scanner.
 * The checks run in order, and one that fails returns at once with its state and no entries, so
 * the scan gets only a resolved folder that does not hold the home.
 */
#include "files/DownloadsFolder.h"

#include "base/Paths.h"
#include "sys/FileStat.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

namespace dustmere {
namespace {

std::optional<std::string> realPath(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::optional<std::string>(resolved.get()) : std::nullopt;
}

} // namespace

DownloadsFolder DownloadsFolder::read(const UserFolders& folders, const DownloadsScanner::IsCancelled& isCancelled,
                                      const DownloadsScanner::FolderSize& folderSize,
                                      const DownloadsScanner& scanner) {
    DownloadsFolder result;
    result.folder = normalizePath(folders.downloads);
    if (folders.downloadsTurnedOff) {
        result.state = State::turnedOff;
        return result;
    }
    const std::optional<std::string> resolved = realPath(result.folder);
    if (!resolved) {
        // Only a permission refused on the way counts as denied; other failures, a link to nothing
        // among them, count as missing.
        result.state = errno == EACCES ? State::denied : State::missing;
        return result;
    }
    const std::string home = normalizePath(folders.home);
    // The home is tested both as written and resolved, since it may itself be reached through a
    // link. With home /home/u, a Downloads folder that resolves to /home is turned off.
    if (isSameOrInside(home, *resolved) || isSameOrInside(realPath(home).value_or(home), *resolved)) {
        result.state = State::turnedOff;
        return result;
    }
    const std::optional<FileStat> status = FileStat::lstat(*resolved);
    if (!status || !status->isDirectory) {
        result.state = State::missing;
        return result;
    }
    DownloadsScanner::Listing listing = scanner.scan(*resolved, isCancelled, folderSize);
    result.state = listing.listed ? State::listed : State::denied;
    result.entries = std::move(listing.entries);
    return result;
}

} // namespace dustmere
