#include "trash/TrashIdentity.h"

#include "base/Json.h"
#include "sys/FileStat.h"
#include "sys/ItemFolder.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>
#include <type_traits>

namespace dustmere {
namespace {

// Times within a millisecond are the same. Seconds since 1970 held in a
// double keep only about a quarter of a microsecond, so the difference is
// judged in whole microseconds: "exactly one millisecond apart" stays apart.
bool sameTime(std::optional<double> recorded, std::optional<double> current) {
    return current && std::llround(std::fabs(*recorded - *current) * 1e6) < 1000;
}

// A value of the wrong type, or a number that does not fit its field (a
// size of 2^64 - 1 is no size of -1), throws: the record is damaged.
template <typename T>
void readOptional(const nlohmann::json& json, const char* key, std::optional<T>& field) {
    auto it = json.find(key);
    if (it == json.end() || it->is_null()) {
        field.reset();
        return;
    }
    if constexpr (std::is_same_v<T, int64_t>) {
        std::optional<int64_t> number = storedInteger(*it);
        if (!number) {
            throw std::out_of_range(key);
        }
        field = *number;
    } else if constexpr (std::is_same_v<T, uint64_t>) {
        if (!it->is_number_integer() || (!it->is_number_unsigned() && it->get<int64_t>() < 0)) {
            throw std::out_of_range(key);
        }
        field = it->get<uint64_t>();
    } else {
        field = it->get<T>();
    }
}

} // namespace

std::optional<TrashIdentity> TrashIdentity::read(std::string_view path) {
    std::optional<FileStat> stat = statAlongPath(path);
    if (!stat) {
        return std::nullopt;
    }
    return of(*stat);
}

TrashIdentity TrashIdentity::of(const FileStat& stat) {
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(stat.modified.time_since_epoch());
    TrashIdentity identity;
    identity.device = stat.device;
    identity.inode = stat.inode;
    identity.size = stat.size;
    identity.modified = static_cast<double>(sinceEpoch.count() / 1'000'000'000) +
                        static_cast<double>(sinceEpoch.count() % 1'000'000'000) / 1e9;
    identity.isDirectory = stat.isDirectory;
    return identity;
}

TrashIdentity::Match TrashIdentity::match(const std::optional<TrashIdentity>& recordedIdentity,
                                          const TrashIdentity& c) {
    if (!recordedIdentity) {
        return Match::unknown;
    }
    const TrashIdentity& r = *recordedIdentity;
    const bool hasPlace = r.device && r.inode;
    const bool hasContent = r.size && r.modified;
    if (!hasPlace && !hasContent) {
        return Match::unknown;
    }
    if (r.isDirectory && c.isDirectory && *r.isDirectory != *c.isDirectory) {
        return Match::different;
    }
    const std::optional<bool> isDirectory = r.isDirectory ? r.isDirectory : c.isDirectory;
    const bool directory = isDirectory.value_or(false);

    if (hasPlace) {
        if (c.device != r.device || c.inode != r.inode) {
            return Match::different;
        }
        if (directory) {
            return Match::same; // a folder's size and time change with its contents
        }
        if (r.size && c.size != r.size) {
            return Match::different;
        }
        if (r.modified && !sameTime(r.modified, c.modified)) {
            return Match::different;
        }
        return Match::same;
    }
    if (directory) {
        return Match::unknown; // a folder cannot be recognised by size and time
    }
    if (c.size != r.size || !sameTime(r.modified, c.modified)) {
        return Match::different;
    }
    return Match::same;
}

void to_json(nlohmann::json& json, const TrashIdentity& identity) {
    json = nlohmann::json::object();
    if (identity.device) {
        json["device"] = *identity.device;
    }
    if (identity.inode) {
        json["inode"] = *identity.inode;
    }
    if (identity.size) {
        json["size"] = *identity.size;
    }
    if (identity.modified) {
        json["modified"] = *identity.modified;
    }
    if (identity.isDirectory) {
        json["isDirectory"] = *identity.isDirectory;
    }
}

void from_json(const nlohmann::json& json, TrashIdentity& identity) {
    readOptional(json, "device", identity.device);
    readOptional(json, "inode", identity.inode);
    readOptional(json, "size", identity.size);
    readOptional(json, "modified", identity.modified);
    readOptional(json, "isDirectory", identity.isDirectory);
}

} // namespace dustmere
