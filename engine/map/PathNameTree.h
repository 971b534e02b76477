#pragma once

#include "map/FolderNameSlots.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// A set of normal paths held as a tree of their names, so that a folder's
// place in it follows from its parent's place and its own name: one look-up
// of a short name instead of hashing and comparing a whole path.
class PathNameTree {
public:
    using Place = uint32_t;
    static constexpr Place top = 0;              // "/"
    static constexpr Place nowhere = UINT32_MAX; // no path of the set goes through it

    PathNameTree();
    // The paths must be normal (see isNormalPath).
    template <typename Paths>
    explicit PathNameTree(const Paths& normalPaths) : PathNameTree() {
        for (const std::string& path : normalPaths) {
            add(path);
        }
    }

    // The place of `name` (one component) inside `folder`.
    Place child(Place folder, std::string_view name) const;
    // The place of a normal path.
    Place find(std::string_view normalPath) const;
    // Whether a path of the set ends at this place.
    bool holds(Place place) const { return place != nowhere && entries_[place].ends; }

private:
    struct Entry {
        Place parent = nowhere;
        uint32_t nameStart = 0;
        uint32_t nameSize = 0;
        bool ends = false;
    };
    std::string_view nameOf(const Entry& entry) const {
        return std::string_view(names_).substr(entry.nameStart, entry.nameSize);
    }
    void add(std::string_view normalPath);
    Place addChild(Place folder, std::string_view name);

    std::string names_;
    std::vector<Entry> entries_;
    FolderNameSlots slots_;
};

} // namespace dustmere
