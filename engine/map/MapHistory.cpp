/*
 * Keeps the places the map has left on two stacks, with the newest at the end of each. visit
 * records a place and drops the forward ones; back and forward take a target from one stack and
 * put the current place on the other. Places are weak, so dead ones are skipped when a target is
 * taken.
 */
#include "map/MapHistory.h"

#include <algorithm>

namespace dustmere {
namespace {

// A list that is not empty may still hold only dead places, so its size alone cannot answer.
bool anyAlive(const std::vector<MapPlace>& places) {
    return std::any_of(places.begin(), places.end(), [](const MapPlace& place) { return place.isAlive(); });
}

// Takes places off the end of `from` until one is alive and differs from
// `current`; the places passed over are dropped for good.
std::optional<MapPlace> takeTarget(std::vector<MapPlace>& from, const MapPlace& current) {
    while (!from.empty()) {
        MapPlace candidate = std::move(from.back());
        from.pop_back();
        if (candidate.isAlive() && !candidate.isSame(current)) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace

MapPlace::MapPlace(const FileNode::Ptr& folder, std::optional<int> smaller) : folder(folder) {
    if (smaller && *smaller > 0) {
        this->smaller = smaller;
    }
}

bool MapPlace::isSame(const MapPlace& other) const {
    FileNode::Ptr mine = folder.lock();
    FileNode::Ptr theirs = other.folder.lock();
    // Without the null checks, two places whose folders are gone would compare equal.
    return mine && theirs && mine == theirs && smaller == other.smaller;
}

MapHistory::MapHistory(int limit) : limit_(std::max(limit, 1)) {}

bool MapHistory::canGoBack() const { return anyAlive(back_); }

bool MapHistory::canGoForward() const { return anyAlive(forward_); }

void MapHistory::visit(const MapPlace& from, const MapPlace& to) {
    if (from.isSame(to) || !from.isAlive()) {
        return;
    }
    // Leaving a place that is already the newest entry adds no second copy.
    if (back_.empty() || !back_.back().isSame(from)) {
        back_.push_back(from);
    }
    if (back_.size() > static_cast<size_t>(limit_)) {
        back_.erase(back_.begin(), back_.end() - limit_);
    }
    forward_.clear();
}

std::optional<MapPlace> MapHistory::back(const MapPlace& current) {
    std::optional<MapPlace> target = takeTarget(back_, current);
    // From C with A, B behind it, this returns B, leaves A in back_ and puts C in forward_.
    // Without a target, current is not stored.
    if (target && current.isAlive()) {
        forward_.push_back(current);
    }
    return target;
}

std::optional<MapPlace> MapHistory::forward(const MapPlace& current) {
    std::optional<MapPlace> target = takeTarget(forward_, current);
    if (target && current.isAlive()) {
        back_.push_back(current);
    }
    return target;
}

void MapHistory::clear() {
    back_.clear();
    forward_.clear();
}

} // namespace dustmere
