#include "map/PathNameTree.h"

#include <algorithm>

namespace dustmere {

PathNameTree::PathNameTree() : entries_(1), slots_(16) {}

uint64_t PathNameTree::hashOf(Place folder, std::string_view name) {
    uint64_t hash = 0xcbf29ce484222325ULL ^ (uint64_t{folder} * 0x9e3779b97f4a7c15ULL); // FNV-1a
    for (char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    }
    return hash ^ (hash >> 29);
}

PathNameTree::Place PathNameTree::child(Place folder, std::string_view name) const {
    const size_t mask = slots_.size() - 1;
    const uint64_t hash = hashOf(folder, name);
    const auto fingerprint = static_cast<uint32_t>(hash >> 32);
    for (size_t slot = hash & mask; slots_[slot].entry != 0; slot = (slot + 1) & mask) {
        if (slots_[slot].hash != fingerprint) {
            continue;
        }
        const Place place = slots_[slot].entry - 1;
        const Entry& entry = entries_[place];
        if (entry.parent == folder && nameOf(entry) == name) {
            return place;
        }
    }
    return nowhere;
}

PathNameTree::Place PathNameTree::find(std::string_view normalPath) const {
    Place place = top;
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
    entries_[place].ends = true;
}

PathNameTree::Place PathNameTree::addChild(Place folder, std::string_view name) {
    if (const Place known = child(folder, name); known != nowhere) {
        return known;
    }
    const auto place = static_cast<Place>(entries_.size());
    entries_.push_back({folder, static_cast<uint32_t>(names_.size()), static_cast<uint32_t>(name.size()), false});
    names_ += name;
    if (entries_.size() * 2 > slots_.size()) {
        slots_.assign(slots_.size() * 2, Slot{});
        for (uint32_t entry = 1; entry < entries_.size(); ++entry) {
            insertSlot(entry, hashOf(entries_[entry].parent, nameOf(entries_[entry])));
        }
    } else {
        insertSlot(place, hashOf(folder, name));
    }
    return place;
}

void PathNameTree::insertSlot(uint32_t entry, uint64_t hash) {
    const size_t mask = slots_.size() - 1;
    size_t slot = hash & mask;
    while (slots_[slot].entry != 0) {
        slot = (slot + 1) & mask;
    }
    slots_[slot] = {entry + 1, static_cast<uint32_t>(hash >> 32)};
}

} // namespace dustmere
