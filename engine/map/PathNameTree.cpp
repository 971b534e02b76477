/*
 * Stores paths as entries that each name their parent's place, with all names packed into one
 * string. Adding and finding both walk a path from the top, one child look-up per component.
 * `slots_` finds an entry by the hash of its parent's place and name.
 */
#include "map/PathNameTree.h"

#include <algorithm>

namespace dustmere {

// Entry 0 is the top; it has no name and is never put into `slots_`.
PathNameTree::PathNameTree() : entries_(1) {}

PathNameTree::Place PathNameTree::child(Place folder, std::string_view name) const {
    const std::optional<uint32_t> found = slots_.find(FolderNameSlots::hashOf(folder, name), [&](uint32_t place) {
        const Entry& entry = entries_[place];
        return entry.parent == folder && nameOf(entry) == name;
    });
    return found ? *found : nowhere;
}

PathNameTree::Place PathNameTree::find(std::string_view normalPath) const {
    Place place = top;
    // Starts after the leading slash, so "/" stays at the top; "/a/bc" yields "a", then "bc".
    for (size_t start = 1; start < normalPath.size() && place != nowhere;) {
        const size_t slash = std::min(normalPath.find('/', start), normalPath.size());
        place = child(place, normalPath.substr(start, slash - start));
        start = slash + 1;
    }
    return place;
}

void PathNameTree::add(std::string_view normalPath) {
    Place place = top;
    for (size_t start = 1; start < normalPath.size();) {
        const size_t slash = std::min(normalPath.find('/', start), normalPath.size());
        place = addChild(place, normalPath.substr(start, slash - start));
        start = slash + 1;
    }
    // Only the last component is marked; folders passed on the way exist as places but do not end
    // a path.
    entries_[place].ends = true;
}

PathNameTree::Place PathNameTree::addChild(Place folder, std::string_view name) {
    if (const Place known = child(folder, name); known != nowhere) {
        return known;
    }
    const auto place = static_cast<Place>(entries_.size());
    // The name's start is the length of `names_` before the append below.
    entries_.push_back({folder, static_cast<uint32_t>(names_.size()), static_cast<uint32_t>(name.size()), false});
    names_ += name;
    if (slots_.tooFewFor(entries_.size())) {
        slots_.reset(entries_.size());
        for (uint32_t entry = 1; entry < entries_.size(); ++entry) {
            slots_.add(entry, FolderNameSlots::hashOf(entries_[entry].parent, nameOf(entries_[entry])));
        }
    } else {
        slots_.add(place, FolderNameSlots::hashOf(folder, name));
    }
    return place;
}

} // namespace dustmere
