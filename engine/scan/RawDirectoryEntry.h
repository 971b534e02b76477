#pragma once

#include "sys/FileStat.h"
#include "sys/FileSystemCalls.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

struct BulkReadResult;

// One entry of a folder listing, with every fact the scanner needs.
struct RawDirectoryEntry {
    // Never empty, never "." or "..". Raw bytes, exactly as on disk.
    std::string name;
    bool isDirectory = false; // never true for a symbolic link
    bool isSymlink = false;
    // Allocated bytes; absent for a directory from the bulk reader.
    std::optional<int64_t> allocatedSize;
    std::optional<uint64_t> linkCount;
    std::optional<uint64_t> device;
    std::optional<uint64_t> inode;
    // Bytes not shared with clones; Linux file systems do not report it.
    std::optional<int64_t> privateSize;
    // Linux has no packages: always absent.
    std::optional<bool> isPackage;
    // The listing could not tell the entry's type: the walk takes an lstat.
    // Then isDirectory and isSymlink are false and mean nothing.
    bool needsStat = false;
    // The mount the entry belongs to, and whether it is a mount point.
    std::optional<uint64_t> mountId;
    bool isMountRoot = false;

    bool operator==(const RawDirectoryEntry&) const = default;

    // The bulk listing's entry: every fact from the entry's status.
    static RawDirectoryEntry fromStat(std::string name, const FileStat& stat);
    // The same, written over this entry (its name keeps its heap block).
    void assign(std::string_view entryName, const FileStat& stat);
    // An entry whose status could not be read: its name only, needsStat.
    void assignNameOnly(std::string_view entryName);

    static constexpr size_t bulkBufferSize = 262144;

    // Lists the folder at `path` (opened without following a link) with the
    // bulk reader.
    static BulkReadResult readBulk(const std::string& path, size_t bufferSize = bulkBufferSize,
                                   const FileSystemCalls& calls = FileSystemCalls::real());
    // Lists the folder at `path` (opened without following a link) with only
    // what the listing itself tells: names and types, nothing else. An
    // entry's status is taken only when the listing leaves its type unknown
    // (needsStat when that fails too). For walks that only choose where to go.
    static BulkReadResult readTypes(const std::string& path, const FileSystemCalls& calls = FileSystemCalls::real());
    // Lists an open folder: its raw entries in batches that fill `buffer`,
    // then the status of each, relative to the folder. A failure after the
    // first batch drops everything (unsupported). The entries are gathered in
    // `storage`, whose entries are overwritten: a walker hands back the same
    // vector for every folder, so that neither it nor the names in it are
    // allocated again for each folder.
    static BulkReadResult readBulk(int directoryFd, std::span<std::byte> buffer, const FileSystemCalls& calls,
                                   std::vector<RawDirectoryEntry> storage = {});

    // The plain fallback: readdir on the open folder and the status of each
    // entry. Fills name, type (needsStat when unknown), allocated bytes and
    // link count; nothing when the folder cannot be read.
    static std::optional<std::vector<RawDirectoryEntry>> readPlain(int directoryFd, const FileSystemCalls& calls);
};

// What the bulk reader gives: the entries; or denied (EACCES or EPERM, the
// folder counts as unreadable); or unsupported (any other failure: list the
// folder another way).
struct BulkReadResult {
    enum class Status { entries, denied, unsupported };
    Status status = Status::unsupported;
    std::vector<RawDirectoryEntry> entries;
    int error = 0; // the errno of a refusal

    static BulkReadResult listed(std::vector<RawDirectoryEntry> entries) {
        return {Status::entries, std::move(entries), 0};
    }
    static BulkReadResult denied(int error) { return {Status::denied, {}, error}; }
    static BulkReadResult unsupported() { return {Status::unsupported, {}, 0}; }
};

} // namespace dustmere
