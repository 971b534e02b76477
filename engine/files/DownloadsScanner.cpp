/*
 * Reads one folder and builds an entry for each item worth showing. The folder is opened once, its
 * own status and its complete list of names are taken from that descriptor, and then each name is
 * filtered and given a status, a size and its origin. A folder that cannot be read gives an
 * unlisted result, while an item without a status is just skipped.
 */
#include "files/DownloadsScanner.h"

#include "base/Paths.h"
#include "base/Text.h"
#include "files/DownloadSource.h"
#include "sys/DirentBatch.h"
#include "sys/FileDescriptor.h"

#include <algorithm>
#include <fcntl.h>

namespace dustmere {
namespace {

constexpr size_t listingBufferSize = 64 * 1024;

// The names of an open folder in listing order; nothing when it cannot be read.
std::optional<std::vector<std::string>> namesIn(int fd, const FileSystemCalls& calls) {
    std::vector<std::byte> buffer(listingBufferSize);
    std::vector<std::string> names;
    for (;;) {
        // Each call refills the buffer from its start: zero means the end, and a negative count a
        // failure, which drops the names gathered so far.
        const long filled = calls.readEntries(fd, buffer.data(), buffer.size());
        if (filled < 0) {
            return std::nullopt;
        }
        if (filled == 0) {
            return names;
        }
        const bool wellFormed = forEachDirent(std::span<const std::byte>(buffer.data(), static_cast<size_t>(filled)),
                                              [&](std::string_view name, const char*, unsigned char) {
                                                  // Copied, because the next read overwrites the
                                                  // buffer the name lies in.
                                                  names.emplace_back(name);
                                                  return true;
                                              });
        if (!wellFormed) {
            return std::nullopt;
        }
    }
}

DownloadEntry::Kind kindOf(const FileStat& status) {
    // Tested before the folder flag, so that a link is never reported as a folder and sent to the
    // size walk.
    if (status.isSymlink) {
        return DownloadEntry::Kind::link;
    }
    return status.isDirectory ? DownloadEntry::Kind::folder : DownloadEntry::Kind::file;
}

} // namespace

DownloadsScanner::DownloadsScanner(FileMetadata metadata, FileSystemCalls calls)
    : metadata_(std::move(metadata)), calls_(std::move(calls)) {}

bool DownloadsScanner::isListed(std::string_view name) {
    if (name.empty() || name.front() == '.') {
        return false;
    }
    const std::string extension = lowercased(pathExtension(name));
    return std::find(partialExtensions.begin(), partialExtensions.end(), extension) == partialExtensions.end();
}

DownloadsScanner::Listing DownloadsScanner::scan(const std::string& folderPath, const IsCancelled& isCancelled,
                                                 const FolderSize& folderSize) const {
    Listing listing;
    const std::string folder = normalizePath(folderPath);
    FileDescriptor fd(calls_.openDirectory(AT_FDCWD, folder.c_str()));
    if (!fd) {
        return listing;
    }
    const std::optional<FileStat> folderStatus = FileStat::ofOpen(fd.get());
    std::optional<std::vector<std::string>> names = namesIn(fd.get(), calls_);
    if (!names || !folderStatus) {
        return listing;
    }
    // Set before the loop, so a cancelled scan still counts as listed, with the items gathered so
    // far.
    listing.listed = true;
    for (const std::string& name : *names) {
        if (isCancelled && isCancelled()) {
            break;
        }
        if (!isListed(name)) {
            continue;
        }
        // Looked up by name relative to the open folder, so the status belongs to the folder that
        // was listed and not to whatever its path names by now.
        const std::optional<FileStat> status = calls_.statAt(fd.get(), name.c_str());
        if (!status) {
            continue;
        }
        const std::string path = appendingPathComponent(folder, name);
        const DownloadEntry::Kind kind = kindOf(*status);
        const bool isFolder = kind == DownloadEntry::Kind::folder;
        // Without a walk function a folder counts as 0 bytes. The cancel question is not passed on
        // to the walk.
        const int64_t size = isFolder ? (folderSize ? folderSize(path) : 0) : status->allocated;
        const std::optional<QuarantineInfo> quarantine = metadata_.quarantine(path);
        DownloadEntry entry(path, size, isFolder, status->changed,
                            status->hasModified ? std::optional(status->modified) : std::nullopt,
                            DownloadSource::appName(quarantine ? quarantine->agent : std::nullopt),
                            DownloadSource::site(metadata_.whereFroms(path)));
        // The constructor tells only folders from files, so a link gets its kind here.
        entry.kind = kind;
        entry.identity = ItemIdentity::of(*folderStatus, *status);
        listing.entries.push_back(std::move(entry));
    }
    return listing;
}

} // namespace dustmere
