/*
 * Measures the user's Trash folders and deletes what was measured. Both jobs first check a bin's
 * path with isTrashFolder and then open it with openBin, which yields descriptors for the bin,
 * files/ and info/. summarize records each item's size and identity under its normalised path;
 * empty takes those contents back, opens the bins afresh, compares identities and removes each
 * item relative to the open files/ folder. The system calls, lister and measurer all come from the
 * Environment, so they can be replaced together.
 */
#include "trash/TrashEmptier.h"

#include "base/Paths.h"
#include "trash/FreedesktopTrash.h"
#include "trash/TrashFolders.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <map>
#include <thread>

namespace dustmere {
namespace {

using trashfolders::OpenFolder;

// A Trash folder opened for listing or emptying, with its files/ and info/
// folders where it has them.
struct OpenBin {
    OpenFolder folder;
    // Empty here means that the folder is missing. One that is there but refused leaves no OpenBin
    // at all.
    std::optional<OpenFolder> files;
    std::optional<OpenFolder> info;
};

// Gives full paths, or nothing when the folder can't be opened or read. An empty list is a
// different answer: summarize shows the first as an unreadable bin and the second as an empty one.
std::optional<std::vector<std::string>> listFolder(const std::string& folder) {
    const TrashSystemCalls& calls = TrashSystemCalls::real();
    FileDescriptor fd(calls.files.openDirectory(AT_FDCWD, folder.c_str()));
    if (!fd) {
        return std::nullopt;
    }
    std::optional<std::vector<DirectoryEntry>> entries = readDirectoryEntries(calls.files, fd.get());
    if (!entries) {
        return std::nullopt;
    }
    std::vector<std::string> paths;
    paths.reserve(entries->size());
    for (const DirectoryEntry& entry : *entries) {
        paths.push_back(appendingPathComponent(folder, entry.name));
    }
    return paths;
}

// The bin's Trash folder itself, opened and checked: a real folder of the
// user's, and for a volume reached from its top folder without any link.
std::optional<OpenFolder> openBinFolder(const TrashEmptier::Environment& env, const TrashBin& bin) {
    const std::string url = normalizePath(bin.url);
    if (bin.isHome) {
        // The data folder may lie behind links the user set up; the Trash
        // folder itself must be a real folder of the user's.
        FileDescriptor fd(env.calls.files.openDirectory(AT_FDCWD, url.c_str()));
        // The status is read from the open descriptor, not from the path again, so the folder that
        // passes the checks is the very one used afterwards.
        std::optional<FileStat> stat = fd ? env.calls.statOpen(fd.get()) : std::nullopt;
        if (!stat || !stat->isDirectory || stat->uid != env.userID) {
            return std::nullopt;
        }
        return OpenFolder{std::move(fd), *stat};
    }
    FileDescriptor topFd(trashfolders::openWithoutLinks(env.calls, bin.volumeRoot));
    std::optional<FileStat> topStat = topFd ? env.calls.statOpen(topFd.get()) : std::nullopt;
    if (!topStat) {
        return std::nullopt;
    }
    OpenFolder top{std::move(topFd), *topStat};
    const std::string uid = std::to_string(env.userID);
    // The last component tells the two layouts apart: for user 1000, .Trash/1000 ends in 1000
    // while .Trash-1000 does not. The names opened are built from the user ID and not taken from
    // the url, so callers must have matched the url with isTrashFolder first, as both do.
    if (lastPathComponent(url) != uid) {
        const std::string name = ".Trash-" + uid;
        return trashfolders::openOwnedFolder(env.calls, top, name.c_str(), env.userID, false);
    }
    // $topdir/.Trash/$uid: .Trash is shared, sticky and on the volume.
    FileDescriptor sharedFd(env.calls.files.openDirectory(top.fd.get(), ".Trash"));
    std::optional<FileStat> shared = sharedFd ? env.calls.statOpen(sharedFd.get()) : std::nullopt;
    // The sticky bit keeps users from renaming or deleting each other's folders inside a shared
    // .Trash; without it the user's own folder there could be swapped by somebody else.
    if (!shared || !shared->isDirectory || !(shared->mode & S_ISVTX) || !trashfolders::onSameMount(*shared, *topStat)) {
        return std::nullopt;
    }
    OpenFolder sharedFolder{std::move(sharedFd), *shared};
    return trashfolders::openOwnedFolder(env.calls, sharedFolder, uid.c_str(), env.userID, false);
}

// files/ or info/ of an open bin: absent when missing, nothing at all (the
// bin is refused) when it is there but not a real folder of the user's on the
// bin's own mount.
std::optional<std::optional<OpenFolder>> openBinPart(const TrashEmptier::Environment& env, const OpenFolder& bin,
                                                     const char* name) {
    if (!env.calls.files.statAt(bin.fd.get(), name)) {
        // The spelled-out type matters: it gives a filled outer value around an empty inner one,
        // meaning missing. A plain nullopt would empty the outer value and refuse the bin.
        return std::optional<OpenFolder>();
    }
    std::optional<OpenFolder> part = trashfolders::openOwnedFolder(env.calls, bin, name, env.userID, false);
    if (!part) {
        return std::nullopt;
    }
    return part;
}

std::optional<OpenBin> openBin(const TrashEmptier::Environment& env, const TrashBin& bin) {
    std::optional<OpenFolder> folder = openBinFolder(env, bin);
    if (!folder) {
        return std::nullopt;
    }
    auto files = openBinPart(env, *folder, "files");
    auto info = openBinPart(env, *folder, "info");
    // One refused part refuses the whole bin, even if the other is fine. A part that is only
    // missing passes, as its outer value is filled.
    if (!files || !info) {
        return std::nullopt;
    }
    return OpenBin{std::move(*folder), std::move(*files), std::move(*info)};
}

// Another item stands under the name of one that was measured (it was put
// back and something else was trashed under the same name, or it changed).
// Nothing there at all is left to the removal, which says so.
bool replacedSinceMeasured(const TrashEmptier::Environment& env, const TrashBinContents& bin,
                           const std::string& path, const OpenFolder& files, const std::string& name) {
    auto recorded = bin.itemIdentities.find(path);
    // Without a recorded identity there is nothing to compare, and the item counts as not
    // replaced.
    if (recorded == bin.itemIdentities.end()) {
        return false;
    }
    std::optional<FileStat> now = env.calls.files.statAt(files.fd.get(), name.c_str());
    // Only a clear match lets the removal go on: an identity too sparse to judge gives unknown,
    // which is treated like different.
    return now && TrashIdentity::match(recorded->second, TrashIdentity::of(*now)) != TrashIdentity::Match::same;
}

} // namespace

TrashEmptier::TrashEmptier()
    : env_{FreedesktopTrash::defaultHomeTrash(), currentUserID(), TrashSystemCalls::real(), listFolder,
           [](const std::string& path) { return trashfolders::measureEntry(TrashSystemCalls::real(), path); }} {}

TrashEmptier::TrashEmptier(Environment environment) : env_(std::move(environment)) {}

bool TrashEmptier::isTrashFolder(const TrashBin& bin) const {
    const std::string url = normalizePath(bin.url);
    if (bin.isHome) {
        if (url != normalizePath(env_.homeTrash)) {
            return false;
        }
    } else {
        if (bin.volumeRoot.empty()) {
            return false;
        }
        const std::string top = normalizePath(bin.volumeRoot);
        const std::string uid = std::to_string(env_.userID);
        // The whole path must match, so a folder deeper inside a Trash, or the Trash of another
        // user ID, is turned down.
        if (url != appendingPathComponent(top, ".Trash-" + uid) && url != appendingPathComponent(top, ".Trash/" + uid)) {
            return false;
        }
    }
    std::optional<FileStat> stat = env_.calls.files.lstat(url);
    // lstat looks at the entry itself, so a link standing in the Trash folder's place is seen as a
    // link. A missing folder passes, since the answer is about name and place.
    return !stat || (stat->isDirectory && !stat->isSymlink);
}

TrashSummary TrashEmptier::summarize(std::span<const TrashBin> bins) const {
    TrashSummary summary;
    for (const TrashBin& bin : bins) {
        if (!env_.calls.files.lstat(bin.url)) {
            if (bin.isHome) {
                summary.bins.emplace_back(bin, std::vector<std::string>{}, 0, std::map<std::string, int64_t>{}, false);
            }
            continue;
        }
        // A bin that is not a real Trash folder of the user's, or whose
        // files/ or info/ is not, is not listed either.
        std::optional<OpenBin> opened = isTrashFolder(bin) ? openBin(env_, bin) : std::nullopt;
        std::optional<std::vector<std::string>> listed;
        if (opened) {
            // A bin without files/ holds no items, so it gets an empty list and is not reported as
            // unreadable.
            listed = opened->files ? env_.list(bin.filesFolder()) : std::vector<std::string>{};
        }
        if (!listed) {
            summary.bins.emplace_back(bin, std::vector<std::string>{}, 0, std::map<std::string, int64_t>{}, true);
            continue;
        }
        std::vector<std::string> items;
        std::map<std::string, int64_t> sizes;
        std::map<std::string, TrashIdentity> identities;
        int64_t total = 0;
        for (const std::string& entry : *listed) {
            // Such an entry is neither counted nor put in the items, so an emptying based on this
            // summary doesn't touch it.
            if (lastPathComponent(entry) == ".DS_Store") {
                continue;
            }
            std::string item = normalizePath(entry);
            if (opened->files) {
                const std::string name(lastPathComponent(item));
                // The identity is read through the checked files/ folder and before the slower
                // measuring, so that a swap during the measuring shows up as a change when
                // emptying.
                if (std::optional<FileStat> stat = env_.calls.files.statAt(opened->files->fd.get(), name.c_str())) {
                    identities[item] = TrashIdentity::of(*stat);
                }
            }
            int64_t size = env_.measure(item);
            // Sizes and identities share the normalised path as their key; empty normalises in the
            // same way before looking them up.
            sizes[item] = size;
            total += size;
            items.push_back(std::move(item));
        }
        summary.bins.emplace_back(bin, std::move(items), total, std::move(sizes), false);
        summary.bins.back().itemIdentities = std::move(identities);
    }
    return summary;
}

EmptyTrashReport TrashEmptier::empty(std::span<const TrashBinContents> contents, TrashProgress& progress,
                                     std::stop_token stop) const {
    // The items of all bins are laid out in one row so that progress has a single total. The pairs
    // only point into contents, which must stay unchanged until the call returns.
    std::vector<std::pair<const TrashBinContents*, const std::string*>> pairs;
    for (const TrashBinContents& bin : contents) {
        for (const std::string& item : bin.items) {
            pairs.emplace_back(&bin, &item);
        }
    }
    EmptyTrashReport report;
    const int total = static_cast<int>(pairs.size());
    progress.start(total);

    // Each bin is opened once, on its first item, and checked on the way.
    std::map<std::string, std::optional<OpenBin>> opened;
    auto openBinOnce = [&](const TrashBin& bin) -> const std::optional<OpenBin>& {
        // The slot is created empty, so a refused bin stays empty and is not tried again for its
        // other items. References to a map's values stay valid while further bins are added.
        auto [slot, isNew] = opened.try_emplace(normalizePath(bin.url));
        if (isNew && isTrashFolder(bin)) {
            slot->second = openBin(env_, bin);
        }
        return slot->second;
    };

    for (int i = 0; i < total; ++i) {
        const auto& [bin, item] = pairs[static_cast<size_t>(i)];
        // A stop takes effect between items, never in the middle of one. If it is seen at i = 2 of
        // 5, items 2, 3 and 4 go to notAttempted and skipped becomes 3.
        if (stop.stop_requested()) {
            for (size_t rest = static_cast<size_t>(i); rest < pairs.size(); ++rest) {
                report.notAttempted.push_back(normalizePath(*pairs[rest].second));
            }
            report.skipped = total - i;
            break;
        }
        progress.setCurrentName(std::string(lastPathComponent(*item)));
        const std::string path = normalizePath(*item);
        const std::string name(lastPathComponent(path));

        const std::optional<OpenBin>* open = nullptr;
        // The parent must be exactly files/: an item files/a/b has the parent files/a and is
        // refused, though it lies inside the Trash.
        if (parentPath(path) == bin->bin.filesFolder() && name != "/") {
            open = &openBinOnce(bin->bin);
        }
        // Three cases end in the same refusal: an item not directly in files/, a bin that could
        // not be opened or checked, and a bin without files/.
        if (!open || !*open || !(*open)->files) {
            report.failures.push_back({path, std::string(refusalMessage)});
        } else if (replacedSinceMeasured(env_, *bin, path, *(*open)->files, name)) {
            report.failures.push_back({path, std::string(changedMessage)});
        } else if (std::optional<std::string> error =
                       trashfolders::removeEntry(env_.calls, *(*open)->files, name.c_str(), env_.userID)) {
            report.failures.push_back({path, std::move(*error)});
        } else {
            auto size = bin->itemSizes.find(path);
            report.removedCount += 1;
            // An item without a recorded size is still counted as removed, but adds 0 bytes.
            report.removedBytes += size == bin->itemSizes.end() ? 0 : size->second;
            report.removedItems.push_back(path);
            // The info file goes only after its item, so an item that could not be removed keeps
            // its record. For a.txt that is a.txt.trashinfo. The result is not looked at, as the
            // item itself is already gone.
            if ((*open)->info) {
                const std::string infoName = name + ".trashinfo";
                env_.calls.unlink((*open)->info->fd.get(), infoName.c_str(), 0);
            }
        }
        // Failed items count as done too, so progress reaches the total unless the emptying is
        // stopped.
        progress.setDone(i + 1);
        if (i % 16 == 15) {
            std::this_thread::yield();
        }
    }
    return report;
}

} // namespace dustmere
