#include "map/MapTransition.h"

namespace dustmere::app {

std::optional<MapAnimation> MapTransition::animation(double now) const {
    // A live map grows in place; a resize or a Collector change is no move.
    if (live || (move == Move::same && sameSmaller)) {
        return std::nullopt;
    }
    if (reduceMotion || !hadScene) {
        return std::nullopt;
    }
    if (pendingZoom) {
        return MapAnimation::zoomIn(*pendingZoom, now);
    }
    switch (move) {
    case Move::same:
        // Closing the smaller items steps back out; opening them zooms only
        // from an activation's rectangle (above).
        return smallerOpen ? std::nullopt : std::optional(MapAnimation::zoomOut(now));
    case Move::up:
        return MapAnimation::zoomOut(now);
    case Move::down:
        return zoomOrigin ? std::optional(MapAnimation::zoomIn(*zoomOrigin, now)) : std::nullopt;
    case Move::across:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace dustmere::app
