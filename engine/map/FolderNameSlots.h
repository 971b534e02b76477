#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace dustmere {

// An index of a table's entries by the folder they lie in (its number) and
// their name, for tables that find a name inside a folder without putting a
// path together. Open addressing: each slot holds an entry's number plus one
// (0 for a free slot) and its hash's upper half, so that a probe reads an
// entry only on a likely match.
class FolderNameSlots {
public:
    static uint64_t hashOf(uint32_t folder, std::string_view name) {
        uint64_t hash = 0xcbf29ce484222325ULL ^ (uint64_t{folder} * 0x9e3779b97f4a7c15ULL); // FNV-1a
        for (const char c : name) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
        }
        return hash ^ (hash >> 29);
    }

    // Whether `count` entries need more slots than there are: at most half are taken.
    bool tooFewFor(size_t count) const { return count * 2 > slots_.size(); }
    // Drops every entry, leaving slots for `count` of them.
    void reset(size_t count) {
        size_t size = 16;
        while (size < count * 2) {
            size *= 2;
        }
        slots_.assign(size, Slot{});
    }
    void add(uint32_t entry, uint64_t hash) {
        const size_t mask = slots_.size() - 1;
        size_t slot = hash & mask;
        while (slots_[slot].entry != 0) {
            slot = (slot + 1) & mask;
        }
        slots_[slot] = {entry + 1, static_cast<uint32_t>(hash >> 32)};
    }
    // The entry of this hash that `isSought` (given an entry) accepts.
    template <typename IsSought> std::optional<uint32_t> find(uint64_t hash, const IsSought& isSought) const {
        const size_t mask = slots_.size() - 1;
        const auto fingerprint = static_cast<uint32_t>(hash >> 32);
        for (size_t slot = hash & mask; slots_[slot].entry != 0; slot = (slot + 1) & mask) {
            if (slots_[slot].hash == fingerprint && isSought(slots_[slot].entry - 1)) {
                return slots_[slot].entry - 1;
            }
        }
        return std::nullopt;
    }

private:
    struct Slot {
        uint32_t entry = 0;
        uint32_t hash = 0;
    };
    std::vector<Slot> slots_ = std::vector<Slot>(16);
};

} // namespace dustmere
