#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// A fixed table of names, each with a value, for look-ups that run once per
// shape of the disk map or per name of a scan: open addressing in a table at
// most an eighth full, a cheap hash, no heap block per look-up, and a quick
// test on a name's length and first letter that rules out most names before
// anything else. Filled once, then only read (safe to share between threads).
template <typename Value> class NameTable {
public:
    // Adds a name, or gives the value of one added before for changing.
    Value& operator[](std::string_view name) {
        if (const size_t* slot = slotOf(name)) {
            return entries_[*slot].value;
        }
        entries_.push_back({std::string(name), Value{}});
        if (name.empty()) {
            hasEmpty_ = true;
        } else {
            const size_t bit = shapeOf(name);
            shapes_[bit / 64] |= uint64_t{1} << (bit % 64);
        }
        if (entries_.size() * 4 > slots_.size()) {
            rebuild();
        } else {
            place(entries_.size() - 1);
        }
        return entries_.back().value;
    }

    // False when no name of the table has this length and first letter
    // (compared ignoring ASCII case): then neither `name` nor its lower-cased
    // form is in the table.
    bool mightContain(std::string_view name) const {
        if (name.empty()) {
            return hasEmpty_;
        }
        const size_t bit = shapeOf(name);
        return (shapes_[bit / 64] >> (bit % 64)) & 1;
    }

    const Value* find(std::string_view name) const {
        const size_t* slot = slotOf(name);
        return slot ? &entries_[*slot].value : nullptr;
    }
    bool contains(std::string_view name) const { return slotOf(name) != nullptr; }

private:
    struct Entry {
        std::string name;
        Value value;
    };
    static constexpr size_t empty = SIZE_MAX;

    // The length (longer ones together) and the ASCII-lower-cased first byte.
    static size_t shapeOf(std::string_view name) {
        unsigned char first = static_cast<unsigned char>(name.front());
        if (first >= 'A' && first <= 'Z') {
            first = static_cast<unsigned char>(first - 'A' + 'a');
        }
        return std::min<size_t>(name.size(), 31) * 256 + first;
    }

    static size_t hashOf(std::string_view name) {
        uint64_t hash = 0xcbf29ce484222325ULL; // FNV-1a
        for (char c : name) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
        }
        return static_cast<size_t>(hash ^ (hash >> 29));
    }

    const size_t* slotOf(std::string_view name) const {
        if (slots_.empty()) {
            return nullptr;
        }
        const size_t mask = slots_.size() - 1;
        for (size_t i = hashOf(name) & mask;; i = (i + 1) & mask) {
            if (slots_[i] == empty) {
                return nullptr;
            }
            if (entries_[slots_[i]].name == name) {
                return &slots_[i];
            }
        }
    }

    void place(size_t entry) {
        const size_t mask = slots_.size() - 1;
        size_t i = hashOf(entries_[entry].name) & mask;
        while (slots_[i] != empty) {
            i = (i + 1) & mask;
        }
        slots_[i] = entry;
    }

    void rebuild() {
        size_t size = 16;
        while (size < entries_.size() * 8) {
            size *= 2;
        }
        slots_.assign(size, empty);
        for (size_t e = 0; e < entries_.size(); ++e) {
            place(e);
        }
    }

    std::vector<Entry> entries_;
    std::vector<size_t> slots_;
    std::array<uint64_t, 32 * 256 / 64> shapes_{};
    bool hasEmpty_ = false;
};

} // namespace dustmere
