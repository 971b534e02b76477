/*
 * Finds installers in two passes. candidateURLs walks the search folders and gathers paths by name
 * and file status; installers then re-checks each path with isInstallerCandidate, since the disk
 * may have changed in between, matches it to an app, and rates and sorts what is left. Both passes
 * use isInstallerEntry and maximumDepth, so a change to either reaches the walk and the re-check
 * together. The readers for size, date and site are passed in, with the functions at the end as
 * defaults.
 */
#include "installers/InstallerFinder.h"

#include "base/Paths.h"
#include "base/Text.h"
#include "cleaners/FolderEntries.h"
#include "files/DownloadSource.h"
#include "files/FileMetadata.h"
#include "installers/InstallerCatalog.h"
#include "installers/InstallerMatcher.h"
#include "installers/InstallerName.h"
#include "safety/CleanupSafety.h"
#include "scan/FolderSizeWalker.h"
#include "sys/FileStat.h"

#include <algorithm>
#include <span>
#include <utility>

namespace dustmere {
namespace {

// Folders whose contents belong to an application or a package.
bool isBundleName(std::string_view name) {
    const std::string lower = lowercased(name);
    return lower.ends_with(".app") || lower.ends_with(".pkg") || lower.ends_with(".mpkg");
}

// Whether an entry of this name and status is taken as one installer.
bool isInstallerEntry(std::string_view name, const std::optional<FileStat>& status) {
    const std::optional<InstallerCatalog::Kind> kind = InstallerCatalog::kindOf(name);
    if (!kind) {
        return false;
    }
    if (!status) {
        return true; // unreadable: the re-check decides
    }
    // A directory called "tool.dmg" is refused here, while one called "tool.pkg" counts as a
    // single installer.
    return !status->isSymlink &&
           (status->isRegularFile() || (status->isDirectory && InstallerCatalog::mayBeFolder(name)));
}

} // namespace

std::vector<std::string> InstallerFinder::candidateURLs(const UserFolders& folders,
                                                        const IsStopped& isStopped) {
    std::vector<std::string> found;
    for (const std::string& searchFolder : InstallerCatalog::searchFolders(folders)) {
        std::vector<std::pair<std::string, int>> stack{{searchFolder, 0}};
        while (!stack.empty()) {
            if (isStopped && isStopped()) {
                return found;
            }
            // The pair is moved into a local before pop_back destroys the stack's element; folder
            // and depth name parts of that local, so the pushes in the loop below cannot
            // invalidate them.
            const auto [folder, depth] = std::move(stack.back());
            stack.pop_back();
            for (const folderentries::Entry& entry : folderentries::list(folder)) {
                // An entry without a status passes this test: its name may still make it a
                // candidate, but it is never descended into.
                if (entry.isHidden() || (entry.status && entry.status->isSymlink)) {
                    continue;
                }
                if (isInstallerEntry(entry.name, entry.status)) {
                    found.push_back(normalizePath(entry.path));
                    continue;
                }
                const bool isSearchable =
                    entry.status && entry.status->isDirectory && !isBundleName(entry.name);
                // The search folder has depth 0, so folders at depths 1 and 2 are still listed,
                // but those found in a depth 2 folder are not pushed. The deepest candidate is
                // thus one like Downloads/a/b/x.dmg.
                if (isSearchable && depth < maximumDepth) {
                    stack.emplace_back(entry.path, depth + 1);
                }
            }
        }
    }
    // A search folder may lie inside another, which can yield the same path twice. unique drops
    // only neighbouring duplicates, so the sort has to come first.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

bool InstallerFinder::isInstallerCandidate(std::string_view itemPath, const UserFolders& folders) {
    const std::string item = normalizePath(itemPath);
    if (!InstallerCatalog::kindOf(lastPathComponent(item)) ||
        CleanupSafety::isProtected(item, folders.home)) {
        return false;
    }
    // Only the parent's links are resolved; a link in the last component is left for the lstat
    // below to refuse.
    const std::string resolved = resolvingParentSymlinks(item);
    const std::vector<std::string_view> itemComponents = pathComponents(resolved);
    bool placed = false;
    for (const std::string& searchFolder : InstallerCatalog::searchFolders(folders)) {
        const std::string folder = resolvingParentSymlinks(searchFolder);
        if (!isStrictlyInside(resolved, folder)) {
            continue;
        }
        const size_t folderCount = pathComponents(folder).size();
        // The folders between the search folder and the item, both left out: for
        // Downloads/a/b/x.dmg these are a and b. The item's own name must stay out, or each ".pkg"
        // would be refused as a bundle. Strictly inside means at least one component more, so the
        // count cannot wrap below zero.
        const auto between =
            std::span(itemComponents).subspan(folderCount, itemComponents.size() - folderCount - 1);
        if (std::any_of(between.begin(), between.end(), isBundleName)) {
            return false;
        }
        placed = itemComponents.size() - folderCount <= maximumDepth + 1;
        break;
    }
    if (!placed) {
        return false;
    }
    const std::optional<FileStat> status = FileStat::lstat(item);
    // Unlike in the walk, a missing status refuses the item here, so the pass that
    // isInstallerEntry gives to unreadable entries does not apply.
    return status && isInstallerEntry(lastPathComponent(item), status);
}

std::vector<InstallerFile> InstallerFinder::installers(const std::vector<std::string>& candidates,
                                                       const UserFolders& folders,
                                                       const std::vector<InstalledApp>& apps,
                                                       const MountedDiskImages& mounted, TimePoint now,
                                                       const Readers& readers) {
    std::vector<InstallerFile> files;
    if (candidates.empty()) {
        return files;
    }
    const InstallerMatcher::KeyedApps keyedApps(apps);
    for (const std::string& candidate : candidates) {
        if (mounted.isMounted(candidate) || !isInstallerCandidate(candidate, folders)) {
            continue;
        }
        const std::string_view name = lastPathComponent(candidate);
        std::string product = InstallerName::productName(name);
        // The site is read before matching because it can decide the match; date and size come
        // only after unmatched archives are dropped, so those are never measured.
        std::optional<std::string> site = readers.site(candidate);
        const std::optional<InstalledApp> app = InstallerMatcher::bestMatch(product, site, keyedApps);
        if (!app && InstallerCatalog::kindOf(name) == InstallerCatalog::Kind::archive) {
            continue;
        }
        const std::optional<TimePoint> date = readers.date(candidate);
        const SafetyLevel level = InstallerSafety::level(app, date, now);
        const int64_t size = readers.size(candidate);
        std::optional<InstallerMatch> match;
        if (app) {
            match = InstallerMatch{app->url, app->name, app->version};
        }
        files.emplace_back(candidate, size, date, std::move(product), std::move(site), std::move(match),
                           level);
    }
    std::sort(files.begin(), files.end(), [](const InstallerFile& a, const InstallerFile& b) {
        return a.size != b.size ? a.size > b.size : a.url < b.url;
    });
    return files;
}

std::vector<InstallerFile> InstallerFinder::installers(const std::vector<std::string>& candidates,
                                                       const UserFolders& folders,
                                                       const std::vector<InstalledApp>& apps,
                                                       const MountedDiskImages& mounted, TimePoint now) {
    return installers(candidates, folders, apps, mounted, now, Readers());
}

int64_t InstallerFinder::allocatedSize(const std::string& path) {
    return FolderSizeWalker().measure(path).bytes;
}

std::optional<TimePoint> InstallerFinder::arrivalDate(const std::string& path) {
    const std::optional<FileStat> status = FileStat::lstat(path);
    return status ? std::optional<TimePoint>(status->changed) : std::nullopt;
}

std::optional<std::string> InstallerFinder::downloadSite(const std::string& path) {
    return DownloadSource::site(FileMetadata().whereFroms(path));
}

} // namespace dustmere
