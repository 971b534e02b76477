#pragma once

#include "map/MapAnimation.h"

#include "map/TreemapRect.h"

#include <optional>

namespace dustmere::app {

// What the map knows when a new scene replaces the old one, and the
// animation that change is shown with, if any: a zoom into a folder below,
// out to a folder above, or from the rectangle an activation left behind.
struct MapTransition {
    // Where the new scene's folder lies from the old scene's.
    enum class Move { same, up, down, across };

    bool live = false;
    bool reduceMotion = false;
    bool hadScene = false;    // the old scene showed a folder
    Move move = Move::same;
    // For the same folder: the smaller-items count stayed, and whether they are shown now.
    bool sameSmaller = true;
    bool smallerOpen = false;
    // The rectangle an activation left for the zoom it caused.
    std::optional<TreemapRect> pendingZoom;
    // Moving down: where the new folder (or its nearest drawn ancestor) was in the old scene.
    std::optional<TreemapRect> zoomOrigin;

    std::optional<MapAnimation> animation(double now) const;
};

} // namespace dustmere::app
