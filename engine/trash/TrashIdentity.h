#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace dustmere {

struct FileStat;

// Device, inode, size, modification time and directory flag of an item as it
// was moved into the Trash, so that a put back moves back that very item and
// not another that now has its name. Read back from stored records, any field
// may be missing.
struct TrashIdentity {
    enum class Match { same, different, unknown };

    std::optional<uint64_t> device; // the kernel's device number, as is
    std::optional<uint64_t> inode;
    std::optional<int64_t> size;     // logical bytes
    std::optional<double> modified;  // seconds since 1970, nanoseconds as the fraction
    std::optional<bool> isDirectory;

    // The identity of what stands at the path, without following a final
    // link; nothing at all when it cannot be read.
    static std::optional<TrashIdentity> read(std::string_view path);
    // The identity of an item whose status was read.
    static TrashIdentity of(const FileStat& stat);

    // Whether `current` is the recorded item. A recorded identity that is
    // absent, or too thin to recognise anything by, gives unknown.
    static Match match(const std::optional<TrashIdentity>& recorded, const TrashIdentity& current);

    bool operator==(const TrashIdentity&) const = default;
};

// Absent fields are left out; missing keys (or null) read as absent.
void to_json(nlohmann::json& json, const TrashIdentity& identity);
void from_json(const nlohmann::json& json, TrashIdentity& identity);

} // namespace dustmere

template <>
struct std::hash<dustmere::TrashIdentity> {
    size_t operator()(const dustmere::TrashIdentity& id) const noexcept {
        size_t h = 0;
        auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(id.device ? std::hash<uint64_t>{}(*id.device) : 1);
        mix(id.inode ? std::hash<uint64_t>{}(*id.inode) : 2);
        mix(id.size ? std::hash<int64_t>{}(*id.size) : 3);
        mix(id.modified ? std::hash<double>{}(*id.modified) : 4);
        mix(id.isDirectory ? std::hash<bool>{}(*id.isDirectory) : 5);
        return h;
    }
};
