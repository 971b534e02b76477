/*
 * Shows items in the desktop's file manager and decides what can still be shown for a logged item.
 * cleanupReveal only looks at the disk and returns a choice; revealCleanupEntry acts on it. Status
 * readers are passed in, so the choice can be made against a made-up disk.
 */
#include "collector/ItemReveal.h"

#include "core/PathUrl.h"
#include "platform/FileManager.h"

#include "base/Paths.h"

#include <algorithm>

namespace dustmere::app {

// A link to a folder gives false, and so does a path whose status can't be read.
bool isRealFolder(const std::string& path, const StatusReader& lstat) {
    std::optional<FileStat> stat = lstat(path);
    return stat && stat->isDirectory && !stat->isSymlink;
}

void revealItems(const std::vector<std::string>& paths, QObject* context, OpenUrl openUrl) {
    if (paths.empty()) {
        return;
    }
    QList<QUrl> urls;
    std::vector<std::string> folders;
    for (const std::string& path : paths) {
        urls << fileUrl(path);
        std::string folder = parentPath(normalizePath(path));
        // Each folder is kept once, in order of first use: /a/x, /a/y and /b/z give /a and /b, so
        // the fallback opens two windows at most.
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(std::move(folder));
        }
    }
    // The fallback owns its folders and `openUrl`, as it may run after this function has returned.
    // Folders are checked when it runs, not when it is made.
    FileManager::showItems(urls, context, [folders = std::move(folders), openUrl = std::move(openUrl)] {
        for (const std::string& folder : folders) {
            if (isRealFolder(folder)) {
                openUrl(fileUrl(folder));
            }
        }
    });
}

CleanupReveal cleanupReveal(const CleanupRecord::Entry& entry, const StatusReader& lstat) {
    using Kind = CleanupReveal::Kind;
    // Only the presence of a status counts here, so a link whose target is gone can still be
    // selected.
    if (entry.trashedPath && entry.status == CleanupRecord::Status::moved && lstat(*entry.trashedPath)) {
        return {Kind::selectItem, *entry.trashedPath};
    }
    if (lstat(entry.path)) {
        return {Kind::selectItem, entry.path};
    }
    const std::string folder = parentPath(normalizePath(entry.path));
    // An empty path names no item, so its parent is not opened, whatever folder that works out to
    // be.
    if (!entry.path.empty() && isRealFolder(folder, lstat)) {
        return {Kind::openFolder, folder};
    }
    return {};
}

void revealCleanupEntry(const CleanupRecord::Entry& entry, QObject* context, OpenUrl openUrl) {
    const CleanupReveal reveal = cleanupReveal(entry);
    switch (reveal.kind) {
    case CleanupReveal::Kind::selectItem:
        revealItems({reveal.path}, context, std::move(openUrl));
        break;
    case CleanupReveal::Kind::openFolder:
        openUrl(fileUrl(reveal.path));
        break;
    case CleanupReveal::Kind::nothing:
        break;
    }
}

} // namespace dustmere::app
