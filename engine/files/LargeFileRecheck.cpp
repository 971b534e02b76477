#include "files/LargeFileRecheck.h"

#include "base/Paths.h"
#include "sys/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>

namespace dustmere {
namespace {

// A link where a folder stood means the path leads elsewhere now; any other
// failure to open a folder (gone, unreadable) means the file can't be read.
std::string_view openFailure(int negativeErrno) {
    return negativeErrno == -ELOOP || negativeErrno == -ENOTDIR ? LargeFileRecheck::changedReason
                                                                : LargeFileRecheck::missingReason;
}

// At least a second apart, for any two time points (their difference may not
// fit in one).
bool secondOrMoreApart(TimePoint a, TimePoint b) {
    __int128 difference = static_cast<__int128>(a.time_since_epoch().count()) - b.time_since_epoch().count();
    if (difference < 0) {
        difference = -difference;
    }
    return difference >= std::chrono::duration_cast<TimePoint::duration>(std::chrono::seconds(1)).count();
}

} // namespace

LargeFileRecheck::LargeFileRecheck(std::string scanRoot, std::span<const LargeFileItem> items, FileSystemCalls calls) {
    auto record = std::make_shared<Record>();
    record->root = normalizePath(scanRoot);
    record->calls = std::move(calls);
    for (const LargeFileItem& item : items) {
        record->items.emplace(normalizePath(item.url), Listed{item.isPackage, item.modified});
    }
    record_ = std::move(record);
}

std::optional<std::string> LargeFileRecheck::reason(std::string_view path) const {
    const std::string item = normalizePath(path);
    const auto found = record_->items.find(item);
    if (found == record_->items.end()) {
        return std::nullopt;
    }
    if (std::optional<std::string_view> why = check(*record_, item, found->second)) {
        return std::string(*why);
    }
    return std::nullopt;
}

std::optional<std::string_view> LargeFileRecheck::check(const Record& record, const std::string& path,
                                                        const Listed& listed) {
    // The scanned folder is opened as the scan opened it; below it no folder
    // may be a link. The one file of a scan of a file is read as the scan read it.
    std::optional<FileStat> status;
    if (!isStrictlyInside(path, record.root)) {
        status = record.calls.statAt(AT_FDCWD, path.c_str());
    } else {
        FileDescriptor top(record.calls.openDirectory(AT_FDCWD, record.root.c_str()));
        if (!top) {
            return openFailure(top.release());
        }
        const std::string parent = parentPath(path);
        FileDescriptor folder;
        if (parent != record.root) {
            const std::string below = parent.substr(record.root == "/" ? 1 : record.root.size() + 1);
            folder.reset(record.calls.openDirectory(top.get(), below.c_str()));
            if (!folder) {
                return openFailure(folder.release());
            }
        }
        const std::string name(lastPathComponent(path));
        status = record.calls.statAt(folder ? folder.get() : top.get(), name.c_str());
    }
    if (!status) {
        return missingReason;
    }
    if (listed.isFolder ? !status->isDirectory : !status->isRegularFile()) {
        return changedReason;
    }
    if (!listed.modified) {
        return std::nullopt;
    }
    if (!status->hasModified) {
        return missingReason;
    }
    if (secondOrMoreApart(status->modified, *listed.modified)) {
        return changedReason;
    }
    return std::nullopt;
}

} // namespace dustmere
