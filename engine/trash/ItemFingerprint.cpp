/*
 * Decides whether an item still looks as it did when it was listed. One fingerprint comes from the
 * scan tree and another from the disk, and comparing them gives a reason to skip the item, or
 * nothing. Kind is compared first, and size only for files where both sides have one.
 */
#include "trash/ItemFingerprint.h"

#include "scan/FileNode.h"
#include "sys/FileStat.h"
#include "sys/ItemFolder.h"

#include <algorithm>
#include <cstdlib>

namespace dustmere {
namespace {

// The two rules meet at this limit: a 10 MiB file is allowed a tenth of its size, 1 MiB, the same
// as the fixed tolerance for smaller files.
constexpr int64_t smallFileLimit = 10 * 1024 * 1024;
constexpr int64_t smallFileTolerance = 1024 * 1024;

} // namespace

std::string_view toString(ItemFingerprint::Kind kind) {
    switch (kind) {
    case ItemFingerprint::Kind::file: return "file";
    case ItemFingerprint::Kind::directory: return "directory";
    case ItemFingerprint::Kind::symlink: return "symlink";
    }
    return "file";
}

ItemFingerprint::ItemFingerprint(Kind kind, std::optional<int64_t> size) : kind(kind) {
    // A size given for a folder or link is dropped, and a negative one becomes 0.
    if (kind == Kind::file && size) {
        allocatedSize = std::max<int64_t>(*size, 0);
    }
}

ItemFingerprint ItemFingerprint::of(const FileNode& node) {
    Kind kind = node.isSymlink() ? Kind::symlink : node.isDirectory() ? Kind::directory : Kind::file;
    std::optional<int64_t> size;
    if (kind == Kind::file && !node.isDuplicateHardLink()) {
        size = node.size();
    }
    return ItemFingerprint(kind, size);
}

std::optional<ItemFingerprint> ItemFingerprint::current(std::string_view path) {
    std::optional<FileStat> stat = statAlongPath(path);
    if (!stat) {
        return std::nullopt;
    }
    if (stat->isSymlink) {
        return ItemFingerprint(Kind::symlink, std::nullopt);
    }
    if (stat->isDirectory) {
        return ItemFingerprint(Kind::directory, std::nullopt);
    }
    return ItemFingerprint(Kind::file, stat->allocated);
}

std::optional<std::string_view> ItemFingerprint::mismatchReason(const ItemFingerprint& recorded,
                                                                const std::optional<ItemFingerprint>& current) {
    if (!current) {
        return missingReason;
    }
    if (current->kind != recorded.kind) {
        return replacedReason;
    }
    // Without both sizes a change can't be shown, so the item passes on its kind alone.
    if (recorded.kind != Kind::file || !recorded.allocatedSize || !current->allocatedSize) {
        return std::nullopt;
    }
    const int64_t was = *recorded.allocatedSize;
    // A 50 MiB file may grow or shrink by 5 MiB and a 2 MiB file by 1 MiB; a difference of exactly
    // the tolerance still passes.
    const int64_t tolerance = was < smallFileLimit ? smallFileTolerance : was / 10;
    if (std::llabs(*current->allocatedSize - was) > tolerance) {
        return changedReason;
    }
    return std::nullopt;
}

std::optional<std::string_view> ItemFingerprint::mismatchReason(const ItemFingerprint& recorded,
                                                                std::string_view path) {
    return mismatchReason(recorded, current(path));
}

} // namespace dustmere
