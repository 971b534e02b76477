#pragma once

#include "map/MapLayer.h"

#include <QSizeF>

#include <memory>
#include <optional>

namespace dustmere::app {

// The base layer of a scene about to be shown, painted on other threads (on
// every processor) while the main thread goes on showing the rest of the
// window: the frame that shows the layer then takes it, waiting for the
// paint if it is still under way. It paints in the map's own workspace,
// which nothing else may use until the paint has been finished.
class MapBackgroundPaint {
public:
    // What was painted, for which layer, and the scene it shows (held: no
    // other scene takes its place in memory and its key).
    struct Layer {
        std::shared_ptr<const MapScene> scene;
        MapLayerKey key;
        MapRasterizer::Painted painted;
    };

    MapBackgroundPaint();
    ~MapBackgroundPaint(); // waits for the paint under way
    MapBackgroundPaint(const MapBackgroundPaint&) = delete;
    MapBackgroundPaint& operator=(const MapBackgroundPaint&) = delete;

    // Starts painting the base layer of `scene` drawn by `renderer` with
    // `frame`'s inputs, over `size` points at `pixelRatio`, for `key`, over
    // `into` (memory in hand, or none), in `workspace`.
    void start(std::shared_ptr<const MapScene> scene, const MapRenderer& renderer, const MapFrame& frame,
               const QSizeF& size, double pixelRatio, const MapLayerKey& key, MapRasterizer::Painted into,
               MapRasterizer::Workspace& workspace);
    bool isStarted() const { return started_; }
    bool isFor(const MapLayerKey& key) const { return started_ && layer_->key == key; }
    // Waits for the paint started, and hands it over; none when none was started.
    std::optional<Layer> finish();

private:
    struct Work;

    std::unique_ptr<Work> work_;
    bool started_ = false;
    // Written by the paint, read once it has been waited for.
    std::shared_ptr<Layer> layer_;
};

} // namespace dustmere::app
