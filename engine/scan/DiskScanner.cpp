/*
 * Runs one scan: it settles what the root is, builds a context that the whole walk shares, and
 * fills a tree by a folder walk or with a single file node. The root's path and status must be
 * final before the exclusions and devices are derived from them. The counts are read from the
 * context only once the walk has ended.
 */
#include "scan/DiskScanner.h"

#include "base/CancellationError.h"
#include "base/Paths.h"
#include "scan/FolderWalker.h"
#include "scan/ScanContext.h"

#include <oneapi/tbb/info.h>
#include <oneapi/tbb/task_arena.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>

namespace dustmere {

DiskScanner::DiskScanner(ScanOptions options, FileSystemCalls calls)
    : options_(std::move(options)), calls_(std::move(calls)) {}

ScanResult DiskScanner::scan(std::string_view path, ScanProgress& progress, std::stop_token stop) const {
    const auto started = std::chrono::steady_clock::now();
    std::string rootPath = normalizePath(path);
    // Cleared so that the ENOTDIR test below sees only what this call sets.
    errno = 0;
    std::optional<FileStat> rootStat = calls_.lstat(rootPath);
    if (!rootStat) {
        // A path through a file ("notes.txt/sub") is not a missing folder:
        // the reason the user reads says so.
        const std::errc reason =
            errno == ENOTDIR ? std::errc::not_a_directory : std::errc::no_such_file_or_directory;
        throw std::filesystem::filesystem_error("cannot scan", rootPath, std::make_error_code(reason));
    }
    bool rootIsLink = false;
    if (rootStat->isSymlink) {
        std::string resolved = resolvingSymlinks(rootPath);
        // A link stays the item to measure when it resolves to no other path, or when its target
        // has no status or is a link again.
        std::optional<FileStat> resolvedStat = resolved != rootPath ? calls_.lstat(resolved) : std::nullopt;
        if (resolvedStat && !resolvedStat->isSymlink) {
            rootPath = std::move(resolved);
            rootStat = resolvedStat;
        } else {
            rootIsLink = true;
        }
    }

    ScanOptions contextOptions = options_;
    // Drops folder rules that cover the root: a rule for "/data" would otherwise exclude all of a
    // scan of "/data/photos".
    contextOptions.exclusions = options_.exclusions.forRoot(rootPath);
    std::unordered_set<uint64_t> devices = options_.additionalDevices;
    // Taken after the link is resolved, since the target may lie on another device.
    devices.insert(rootStat->device);
    ScanContext context(std::move(contextOptions), std::move(devices), progress, rootPath, calls_, stop);

    FileNode* root = nullptr;
    if (rootStat->isDirectory && !rootIsLink) {
        FolderWalker::Location location{AT_FDCWD, rootPath, rootPath, rootStat->mountId, 0};
        // One thread per child task and one for this walk, but never more
        // than the machine runs at once: threads beyond it would only wait.
        tbb::task_arena arena(std::min(std::max(options_.maxConcurrency, 1) + 1, tbb::info::default_concurrency()));
        arena.execute([&] {
            FolderWalker walker(context);
            // Linux file systems have no packages: the root is a plain folder.
            root = walker.writer().makeRoot(rootPath, std::nullopt);
            walker.walk(location, *root);
        });
    } else {
        // No walker runs for a lone file or link, so its size is reported here.
        progress.addRootFile(rootStat->allocated, rootPath);
        FileTree::Writer writer(*context.tree());
        root = writer.makeRootFile(rootPath, rootStat->allocated, rootIsLink);
    }
    // A stopped walk leaves a partial tree, which must not be returned as a result.
    context.throwIfCancelled();

    ScanResult result;
    result.root = context.tree()->handle(*root);
    ScanContext::Errors errors = context.errors();
    result.errorCount = errors.count;
    result.errorPaths = std::move(errors.samples);
    result.duration = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    result.duplicateHardLinks = context.duplicates();
    result.excludedCount = context.excluded();
    result.usedBulkAttributes = context.bulkCount() > 0;
    return result;
}

std::optional<int64_t> DiskScanner::totalSize(std::string_view path, std::stop_token stop) const {
    ScanProgress progress;
    try {
        ScanResult result = scan(path, progress, std::move(stop));
        // A root with an error still comes back as a tree; its size would pass for a real
        // measurement.
        if (result.root->hadError()) {
            return std::nullopt;
        }
        return result.root->size();
    } catch (const std::filesystem::filesystem_error&) {
        return std::nullopt;
    } catch (const CancellationError&) {
        return std::nullopt;
    }
}

bool DiskScanner::isVolumeRoot(std::string_view path) {
    // "/" is answered without reading the mount table.
    return normalizePath(path) == "/" || isVolumeRoot(path, MountTable::read());
}

bool DiskScanner::isVolumeRoot(std::string_view path, std::span<const MountEntry> mounts) {
    const std::string normal = normalizePath(path);
    return normal == "/" || std::any_of(mounts.begin(), mounts.end(), [&](const MountEntry& mount) {
               return normalizePath(mount.mountPoint) == normal;
           });
}

} // namespace dustmere
