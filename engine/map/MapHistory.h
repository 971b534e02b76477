#pragma once

#include "scan/FileNode.h"

#include <memory>
#include <optional>
#include <vector>

namespace dustmere {

// One place the map has shown: a folder, held weakly so that history never
// keeps a removed folder alive, and how many smaller items were open there.
struct MapPlace {
    FileNode::Weak folder;
    std::optional<int> smaller; // never 0 or negative

    MapPlace() = default;
    // A smaller count that is not above 0 is stored as absent.
    MapPlace(const FileNode::Ptr& folder, std::optional<int> smaller = std::nullopt);

    bool isAlive() const { return !folder.expired(); }
    // Both folders exist and are the same object, with equal smaller counts.
    // A place whose folder is gone is the same as nothing.
    bool isSame(const MapPlace& other) const;
};

// The map's back and forward places. Entries whose folder has gone are kept
// until a step passes over them, so the lists can hold dead places.
class MapHistory {
public:
    explicit MapHistory(int limit = 100);

    const std::vector<MapPlace>& back() const { return back_; }
    const std::vector<MapPlace>& forward() const { return forward_; } // the most recently left last
    int limit() const { return limit_; }

    bool canGoBack() const;
    bool canGoForward() const;

    // Called whenever the shown place changes from `from` to `to`.
    void visit(const MapPlace& from, const MapPlace& to);
    // One step back or forward from `current`: the place to show instead, or
    // none. (Overloads of the list accessors above: with a place they step.)
    std::optional<MapPlace> back(const MapPlace& current);
    std::optional<MapPlace> forward(const MapPlace& current);
    void clear();

private:
    std::vector<MapPlace> back_; // oldest first
    std::vector<MapPlace> forward_;
    int limit_;
};

} // namespace dustmere
