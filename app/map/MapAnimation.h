#pragma once

#include "core/MapMode.h"

#include "map/MapMorph.h"
#include "map/TreemapRect.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace dustmere::app {

// The map's clock: seconds on a monotonic clock. Animation starts, appear
// times, the live start and frame times are all read on it.
inline double mapClockNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A running animation of the whole map. The renderer derives its progress
// from `start`, `duration` and the frame time.
struct MapAnimation {
    enum class Kind { morph, zoomIn, zoomOut };

    Kind kind = Kind::zoomOut;
    // morph: the mode left, the mode reached and the shapes paired between them
    MapMode from = MapMode::sunburst;
    MapMode to = MapMode::treemap;
    std::vector<MapMorph::Pair> pairs;
    // zoomIn: the rectangle the map grows out of
    TreemapRect zoomFrom;
    double start = 0;    // on mapClockNow()
    double duration = 0; // seconds

    static constexpr double morphDuration = 0.7;
    static constexpr double zoomInDuration = 0.55;
    static constexpr double zoomOutDuration = 0.45;

    static MapAnimation morph(MapMode from, MapMode to, std::vector<MapMorph::Pair> pairs, double start) {
        return {Kind::morph, from, to, std::move(pairs), {}, start, morphDuration};
    }
    static MapAnimation zoomIn(const TreemapRect& from, double start) {
        return {Kind::zoomIn, {}, {}, {}, from, start, zoomInDuration};
    }
    static MapAnimation zoomOut(double start) { return {Kind::zoomOut, {}, {}, {}, {}, start, zoomOutDuration}; }

    // 0 … 1; an animation without duration is finished.
    double progress(double now) const {
        if (!(duration > 0)) {
            return 1;
        }
        return std::clamp((now - start) / duration, 0.0, 1.0);
    }
    bool isFinished(double now) const { return progress(now) >= 1; }
};

} // namespace dustmere::app
