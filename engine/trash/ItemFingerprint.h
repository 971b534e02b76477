#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dustmere {

class FileNode;

// What an item looked like when it was listed (kind, and allocated size for a
// file), compared with the disk again just before it is moved: an item that
// vanished, changed kind or changed size markedly is skipped with a reason.
struct ItemFingerprint {
    enum class Kind { file, directory, symlink };

    static constexpr std::string_view missingReason = "no longer there";
    static constexpr std::string_view replacedReason = "replaced by something else since the scan";
    static constexpr std::string_view changedReason = "changed since the scan";

    Kind kind = Kind::file;
    std::optional<int64_t> allocatedSize; // files only, never negative

    ItemFingerprint() = default;
    ItemFingerprint(Kind kind, std::optional<int64_t> allocatedSize);

    // From the scan tree. A further hard link to a file counted elsewhere
    // records no size.
    static ItemFingerprint of(const FileNode& node);
    // From the disk, without following a final link; nothing when the item
    // cannot be read.
    static std::optional<ItemFingerprint> current(std::string_view path);

    // The reason to skip the item, or nothing when it is unchanged.
    static std::optional<std::string_view> mismatchReason(const ItemFingerprint& recorded,
                                                          const std::optional<ItemFingerprint>& current);
    static std::optional<std::string_view> mismatchReason(const ItemFingerprint& recorded, std::string_view path);

    bool operator==(const ItemFingerprint&) const = default;
};

std::string_view toString(ItemFingerprint::Kind kind);

} // namespace dustmere
