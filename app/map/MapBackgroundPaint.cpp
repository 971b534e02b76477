// oneTBB first: Qt defines `emit` as a macro, which TBB uses as a name.
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include "map/MapBackgroundPaint.h"

#include <algorithm>
#include <utility>

namespace dustmere::app {

struct MapBackgroundPaint::Work {
    // At the priority of the frames, as wide as the machine but for the
    // main thread's processor: the paint's bands spread over the others
    // while the main thread goes on. (With no other, the main thread paints
    // it as it comes to wait.)
    tbb::task_arena arena{std::max(1, tbb::info::default_concurrency() - 1)};
    tbb::task_group group;
};

MapBackgroundPaint::MapBackgroundPaint() : work_(std::make_unique<Work>()) {}

MapBackgroundPaint::~MapBackgroundPaint() { finish(); }

void MapBackgroundPaint::start(std::shared_ptr<const MapScene> scene, const MapRenderer& renderer,
                               const MapFrame& frame, const QSizeF& size, double pixelRatio, const MapLayerKey& key,
                               MapRasterizer::Painted into, MapRasterizer::Workspace& workspace) {
    finish();
    auto layer = std::make_shared<Layer>(Layer{std::move(scene), key, std::move(into)});
    layer_ = layer;
    started_ = true;
    Work& state = *work_;
    state.arena.execute([&] {
        state.group.run([layer, renderer, frame, size, pixelRatio, &workspace] {
            workspace.setStop(nullptr);
            workspace.run(MapRasterizer::Workspace::Share::all, [&] {
                layer->painted = repaintMapLayer(renderer, frame, MapRenderer::Layer::base, QRectF(QPointF(), size),
                                                 pixelRatio, std::move(layer->painted), {}, workspace);
            });
        });
    });
}

std::optional<MapBackgroundPaint::Layer> MapBackgroundPaint::finish() {
    if (!started_) {
        return std::nullopt;
    }
    Work& state = *work_;
    state.arena.execute([&state] { state.group.wait(); });
    started_ = false;
    return std::move(*std::exchange(layer_, nullptr));
}

} // namespace dustmere::app
