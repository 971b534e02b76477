#pragma once

#include "map/MapLayer.h"

#include <atomic>
#include <functional>
#include <memory>

namespace dustmere::app {

// What the map makes ahead of a click for one layer of one scene.
struct MapAheadJob {
    MapLayerKey key;
    // Held while the job is: no other scene takes its place in memory and its key.
    std::shared_ptr<const MapScene> scene;
    std::atomic<bool> dropped{false};
    std::atomic<bool> done{false};
};

// One worker behind all other work, on which the map makes what a click
// may need while it stands still: its own frames lose nothing to it.
class MapAheadWorker {
public:
    MapAheadWorker();
    ~MapAheadWorker(); // waits for the work in hand
    MapAheadWorker(const MapAheadWorker&) = delete;
    MapAheadWorker& operator=(const MapAheadWorker&) = delete;

    // Runs `work` on the worker with the memory its paints work in.
    void run(std::function<void(MapRasterizer::Workspace&)> work);
    // Waits for the work in hand, on this thread too.
    void wait();

private:
    struct Work;
    std::unique_ptr<Work> work_;
};

} // namespace dustmere::app
