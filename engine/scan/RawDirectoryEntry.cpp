/*
 * Lists a folder and makes a RawDirectoryEntry of each entry, either from batches of raw entries
 * or through readdir. readEveryBatch drives the batched readers and hands each entry to a
 * callback, which fills it from the listed type (readTypes) or from a status taken relative to the
 * open folder (readBulk). These readers keep a refusal apart from other failures, so that a caller
 * can try readPlain after the latter. A folder's listing is given whole or not at all, but an
 * entry whose status cannot be read is still kept.
 */
#include "scan/RawDirectoryEntry.h"

#include "sys/DirentBatch.h"
#include "sys/FileDescriptor.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace dustmere {
namespace {

bool isDotOrDotDot(std::string_view name) { return name == "." || name == ".."; }

// An entry whose type the listing could not tell.
RawDirectoryEntry nameOnly(std::string name) {
    RawDirectoryEntry entry;
    entry.name = std::move(name);
    entry.needsStat = true;
    return entry;
}

// Takes a positive errno, which is why the callers negate what a failed call gave them. EACCES
// becomes denied with its number kept; ENOENT, for one, becomes unsupported.
BulkReadResult refusalOrUnsupported(int error) {
    if (error == EACCES || error == EPERM) {
        return BulkReadResult::denied(error);
    }
    return BulkReadResult::unsupported();
}

// Reads the open folder batch by batch into `buffer`, calling `onEntry(name,
// zeroTerminatedName, type)` for each entry; gives the failure, if any. A
// listing that breaks off halfway is dropped whole: the fallback lists the
// folder again from the start.
template <class OnEntry>
std::optional<BulkReadResult> readEveryBatch(int directoryFd, std::span<std::byte> buffer, const FileSystemCalls& calls,
                                             OnEntry&& onEntry) {
    // Tells a refusal of the folder from a break later on: EACCES on the first read gives denied,
    // the same error after a batch gives unsupported.
    bool readAnyBatch = false;
    for (;;) {
        const long filled = calls.readEntries(directoryFd, buffer.data(), buffer.size());
        if (filled == 0) {
            // The end of the listing, reached at once if there is nothing to list; nullopt means
            // that no failure occurred.
            return std::nullopt;
        }
        if (filled < 0) {
            return readAnyBatch ? BulkReadResult::unsupported() : refusalOrUnsupported(static_cast<int>(-filled));
        }
        readAnyBatch = true;
        const bool wellFormed = forEachDirent(std::span<const std::byte>(buffer.data(), static_cast<size_t>(filled)),
                                              [&](std::string_view name, const char* zeroTerminated, unsigned char type) {
                                                  onEntry(name, zeroTerminated, type);
                                                  return true;
                                              });
        if (!wellFormed) {
            // onEntry may have run for many entries by now, so the callers must return this
            // failure in place of what they gathered.
            return BulkReadResult::unsupported();
        }
    }
}

// Lets unique_ptr close the stream, and with it the descriptor the stream took over.
struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

RawDirectoryEntry RawDirectoryEntry::fromStat(std::string name, const FileStat& stat) {
    RawDirectoryEntry entry;
    entry.assign(name, stat);
    return entry;
}

// readBulk writes over entries of an earlier folder, so every field is set here, even those with
// nothing to tell; one left out would keep the value of the file that held this slot before. A
// field added to the struct needs a line here and in assignNameOnly.
void RawDirectoryEntry::assign(std::string_view entryName, const FileStat& stat) {
    name.assign(entryName);
    isSymlink = stat.isSymlink;
    isDirectory = stat.isDirectory && !stat.isSymlink;
    allocatedSize.reset();
    linkCount.reset();
    // A link to a folder is no directory here, so it keeps its own size and link count.
    if (!isDirectory) {
        allocatedSize = stat.allocated;
        linkCount = stat.linkCount;
    }
    device = stat.device;
    inode = stat.inode;
    privateSize.reset();
    isPackage.reset();
    needsStat = false;
    mountId = stat.mountId;
    isMountRoot = stat.isMountRoot;
}

void RawDirectoryEntry::assignNameOnly(std::string_view entryName) {
    name.assign(entryName);
    isDirectory = false;
    isSymlink = false;
    allocatedSize.reset();
    linkCount.reset();
    device.reset();
    inode.reset();
    privateSize.reset();
    isPackage.reset();
    needsStat = true;
    mountId.reset();
    isMountRoot = false;
}

BulkReadResult RawDirectoryEntry::readBulk(const std::string& path, size_t bufferSize, const FileSystemCalls& calls) {
    int fd = calls.openDirectory(AT_FDCWD, path.c_str());
    if (fd < 0) {
        return refusalOrUnsupported(-fd);
    }
    FileDescriptor folder(fd);
    // The bytes are left uninitialised, as only the part that a read has filled is parsed;
    // clearing the whole buffer for each folder would be wasted work.
    auto buffer = std::make_unique_for_overwrite<std::byte[]>(bufferSize);
    return readBulk(folder.get(), std::span(buffer.get(), bufferSize), calls);
}

BulkReadResult RawDirectoryEntry::readTypes(const std::string& path, const FileSystemCalls& calls) {
    int fd = calls.openDirectory(AT_FDCWD, path.c_str());
    if (fd < 0) {
        return refusalOrUnsupported(-fd);
    }
    FileDescriptor folder(fd);
    constexpr size_t bufferSize = 65536;
    auto buffer = std::make_unique_for_overwrite<std::byte[]>(bufferSize);
    std::vector<RawDirectoryEntry> entries;
    const std::optional<BulkReadResult> failure =
        readEveryBatch(folder.get(), std::span(buffer.get(), bufferSize), calls,
                       [&](std::string_view name, const char* zeroTerminated, unsigned char type) {
                           // The entry is new, not reused as in readBulk, so setting the name and
                           // the two type flags is enough and the sizes, device and inode stay
                           // absent. Only DT_UNKNOWN, which a file system may give for any entry,
                           // costs a status call.
                           RawDirectoryEntry& entry = entries.emplace_back();
                           if (type != DT_UNKNOWN) {
                               entry.name.assign(name);
                               entry.isDirectory = type == DT_DIR;
                               entry.isSymlink = type == DT_LNK;
                           } else if (std::optional<FileStat> stat = calls.statAt(folder.get(), zeroTerminated)) {
                               entry.assign(name, *stat);
                           } else {
                               entry.assignNameOnly(name);
                           }
                       });
    return failure ? *failure : BulkReadResult::listed(std::move(entries));
}

BulkReadResult RawDirectoryEntry::readBulk(int directoryFd, std::span<std::byte> buffer, const FileSystemCalls& calls,
                                           std::vector<RawDirectoryEntry> storage) {
    // The entries of the storage are overwritten in place, so that their
    // names keep their heap blocks from one folder to the next.
    std::vector<RawDirectoryEntry> entries = std::move(storage);
    // Counts this folder's entries. With 100 in the storage and 30 listed, the first 30 are
    // overwritten and the resize at the end cuts the other 70; with 150 listed, 50 are added.
    size_t used = 0;
    const std::optional<BulkReadResult> failure =
        readEveryBatch(directoryFd, buffer, calls, [&](std::string_view name, const char* zeroTerminated, unsigned char) {
            std::optional<FileStat> stat = calls.statAt(directoryFd, zeroTerminated);
            if (used == entries.size()) {
                entries.emplace_back();
            }
            RawDirectoryEntry& entry = entries[used++];
            if (stat) {
                entry.assign(name, *stat);
            } else {
                entry.assignNameOnly(name);
            }
        });
    // The vector taken from `storage` is dropped here along with the names' heap blocks; the
    // result of a failure carries no entries.
    if (failure) {
        return *failure;
    }
    entries.resize(used);
    return BulkReadResult::listed(std::move(entries));
}

std::optional<std::vector<RawDirectoryEntry>> RawDirectoryEntry::readPlain(int directoryFd,
                                                                           const FileSystemCalls& calls) {
    // fdopendir takes ownership of its descriptor; the caller keeps its own.
    int ownFd = ::fcntl(directoryFd, F_DUPFD_CLOEXEC, 0);
    if (ownFd < 0) {
        return std::nullopt;
    }
    // A duplicated descriptor shares its read position with the original, which an earlier batch
    // listing may have moved. The rewind below starts from the first entry again, so that none are
    // missed.
    std::unique_ptr<DIR, DirCloser> dir(::fdopendir(ownFd));
    // fdopendir takes the descriptor over only when it succeeds; after a failure it must be closed
    // by hand.
    if (!dir) {
        ::close(ownFd);
        return std::nullopt;
    }
    ::rewinddir(dir.get());
    std::vector<RawDirectoryEntry> entries;
    for (;;) {
        // readdir gives null both at the end and on an error, and sets errno only for the error.
        // It is cleared in each round because the calls of the round before may have set it.
        errno = 0;
        const dirent* raw = ::readdir(dir.get());
        if (!raw) {
            if (errno != 0) {
                return std::nullopt;
            }
            break;
        }
        std::string_view name(raw->d_name);
        if (name.empty() || isDotOrDotDot(name)) {
            continue;
        }
        RawDirectoryEntry entry;
        // The status is the first choice. If it fails, a type known from the listing still gives a
        // usable entry, without size or link count and with needsStat false; only when the type is
        // unknown too is the entry left to a later lstat.
        if (std::optional<FileStat> stat = calls.statAt(directoryFd, raw->d_name)) {
            entry = fromStat(std::string(name), *stat);
            // Like the original platform's file manager, the plain listing
            // knows no device or inode: the walk takes them with an lstat.
            entry.device.reset();
            entry.inode.reset();
            entry.mountId.reset();
            entry.isMountRoot = false;
        } else if (raw->d_type != DT_UNKNOWN) {
            entry.name = std::string(name);
            entry.isSymlink = raw->d_type == DT_LNK;
            entry.isDirectory = raw->d_type == DT_DIR;
        } else {
            entry = nameOnly(std::string(name));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace dustmere
