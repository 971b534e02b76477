// oneTBB first: Qt defines `emit` as a macro, which TBB uses as a name.
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include "map/MapAheadWorker.h"

namespace dustmere::app {

struct MapAheadWorker::Work {
    // One worker, and the thread that waits for it.
    tbb::task_arena arena{2, 1, tbb::task_arena::priority::low};
    tbb::task_group group;
    MapRasterizer::Workspace workspace;
};

MapAheadWorker::MapAheadWorker() : work_(std::make_unique<Work>()) {}

MapAheadWorker::~MapAheadWorker() { wait(); }

void MapAheadWorker::run(std::function<void(MapRasterizer::Workspace&)> work) {
    Work& state = *work_;
    // Its paints keep to its one thread: they would take the frames' threads.
    state.arena.execute([&] {
        state.group.run([&state, work = std::move(work)] {
            state.workspace.run(MapRasterizer::Workspace::Share::alone, [&] { work(state.workspace); });
        });
    });
}

void MapAheadWorker::wait() {
    Work& state = *work_;
    state.arena.execute([&state] { state.group.wait(); });
}

} // namespace dustmere::app
