#include "cleaners/FolderEntries.h"

#include "base/Paths.h"
#include "sys/FileDescriptor.h"
#include "sys/TrashSystemCalls.h"
#include "trash/FolderTreeWalk.h"

#include <climits>
#include <fcntl.h>
#include <utility>
#include <vector>

namespace dustmere::folderentries {

std::vector<Entry> list(const std::string& path, const FileSystemCalls& calls) {
    std::vector<Entry> entries;
    FileDescriptor folder(calls.openDirectory(AT_FDCWD, path.c_str()));
    std::optional<std::vector<DirectoryEntry>> names =
        folder ? readDirectoryEntries(calls, folder.get()) : std::nullopt;
    if (!names) {
        return entries;
    }
    entries.reserve(names->size());
    for (DirectoryEntry& listed : *names) {
        std::optional<FileStat> status = calls.statAt(folder.get(), listed.name.c_str());
        std::string entryPath = appendingPathComponent(path, listed.name);
        entries.push_back({std::move(listed.name), std::move(entryPath), std::move(status)});
    }
    return entries;
}

bool walk(const std::string& path, const Visit& visit) {
    const std::string folderPath = normalizePath(path);
    if (folderPath == "/") {
        return false;
    }
    const TrashSystemCalls& calls = TrashSystemCalls::real();
    trashfolders::OpenFolder parent;
    parent.fd.reset(calls.files.openDirectory(AT_FDCWD, parentPath(folderPath).c_str()));
    std::optional<FileStat> parentStatus = parent.fd ? calls.statOpen(parent.fd.get()) : std::nullopt;
    const std::string name(lastPathComponent(folderPath));
    std::optional<FileStat> listed =
        parentStatus ? calls.files.statAt(parent.fd.get(), name.c_str()) : std::nullopt;
    if (!listed || !listed->isDirectory) {
        return false;
    }
    parent.stat = *parentStatus;

    // The walk hands each entry with its open folder, depth first: the
    // folders being walked form one chain from the top, each known by its
    // identity. Only that chain is kept, so a hostile tree thousands of
    // levels deep or wide costs little, and a folder whose path no longer
    // fits a path is not entered (nothing in it could be named to act on).
    struct Walked {
        uint64_t device = 0;
        uint64_t inode = 0;
        std::string path;
    };
    std::vector<Walked> chain{{listed->device, listed->inode, folderPath}};
    bool stopped = false;
    bool entered = false; // the folder itself was opened and listed
    auto visitEntry = [&](const trashfolders::OpenFolder& folder, const DirectoryEntry& entry) {
        using Step = trashfolders::FolderTreeWalk::Step;
        entered = true;
        // Folders left since, or never opened, are off the chain.
        while (!chain.empty() &&
               (chain.back().device != folder.stat.device || chain.back().inode != folder.stat.inode)) {
            chain.pop_back();
        }
        if (stopped || chain.empty()) {
            return Step::done();
        }
        std::optional<FileStat> status = calls.files.statAt(folder.fd.get(), entry.name.c_str());
        if (!status) {
            return Step::done();
        }
        std::string entryPath = appendingPathComponent(chain.back().path, entry.name);
        switch (visit(entryPath, *status)) {
        case Decision::stop:
            stopped = true;
            return Step::done();
        case Decision::leaveOut:
            return Step::done();
        case Decision::goOn:
            break;
        }
        if (!status->isDirectory || entryPath.size() >= PATH_MAX) {
            return Step::done();
        }
        chain.push_back({status->device, status->inode, std::move(entryPath)});
        return Step::into(*status);
    };
    // Leaving a folder whose parent is ours is leaving the folder itself: it
    // was entered, even when it held nothing.
    auto leave = [&](const trashfolders::OpenFolder& below, const std::string&,
                     bool) -> std::optional<std::string> {
        entered = entered || &below == &parent;
        return std::nullopt;
    };
    const trashfolders::FolderTreeWalk walker(calls, {}, visitEntry, leave);
    // Failures below the folder are passed over, as the finders want.
    walker.walk(parent, name, *listed);
    return entered;
}

} // namespace dustmere::folderentries
