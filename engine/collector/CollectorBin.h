#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dustmere {

// The items gathered for one sweep to the Trash, in the order they were
// added, never holding an item together with one of its ancestors, so that a
// sweep never moves a folder and, separately, something inside it.
//
// Paths compare by whole components, case-sensitively, with canonically
// equivalent names taken as equal; each entry keeps its path exactly as given
// (normalised). An ordered index of the canonical keys answers coverage and
// descendant questions in logarithmic time, so adding tens of thousands of
// items at once stays fast.
//
// A plain value: the owner mutates it on one thread and hands copies out.
class CollectorBin {
public:
    struct Entry {
        std::string url; // normalised path
        int64_t size = 0;
        std::optional<std::string> origin; // absent when added by hand, else e.g. "smart-scan"

        const std::string& id() const { return url; }
        bool operator==(const Entry&) const = default;
    };

    struct AddResult {
        enum class Kind { replacedDescendants, added, alreadyCovered };
        Kind kind = Kind::added;
        size_t replaced = 0; // entries removed because they lay inside the new one

        static AddResult added() { return {Kind::added, 0}; }
        static AddResult alreadyCovered() { return {Kind::alreadyCovered, 0}; }
        static AddResult replacedDescendants(size_t count) { return {Kind::replacedDescendants, count}; }
        bool operator==(const AddResult&) const = default;
    };

    const std::vector<Entry>& entries() const { return entries_; }

    AddResult add(std::string_view url, int64_t size, std::optional<std::string> origin = std::nullopt);
    // Adds each pair in order; gives the normalised paths of the pairs that
    // were added (also those a later pair of the same call replaced).
    std::vector<std::string> addAll(std::span<const std::pair<std::string, int64_t>> items,
                                    const std::optional<std::string>& origin);

    // Removes exactly this item; what lies above or inside it stays.
    void remove(std::string_view url);
    // Entries without an origin always stay.
    void removeOrigin(std::string_view origin);
    void removeAll();

    // Whether this very item is collected (not whether a collected folder covers it).
    bool contains(std::string_view url) const;
    std::optional<Entry> entry(std::string_view url) const;

    int64_t totalSize() const;
    size_t count() const { return entries_.size(); }
    bool isEmpty() const { return entries_.empty(); }

    bool operator==(const CollectorBin& other) const { return entries_ == other.entries_; }

private:
    AddResult insert(std::string path, int64_t size, std::optional<std::string> origin, std::vector<bool>& removed);
    // Drops the entries marked removed, keeping the order of the rest.
    void compact(const std::vector<bool>& removed);
    void retain(const std::vector<bool>& keep);

    std::vector<Entry> entries_;
    std::vector<std::string> keys_; // canonical key of each entry, same positions
    std::map<std::string, size_t, std::less<>> index_; // canonical key -> position in entries_
};

} // namespace dustmere
