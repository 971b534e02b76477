#pragma once

#include "map/MapAheadWorker.h"
#include "map/MapLayer.h"

#include <QSizeF>

#include <memory>
#include <optional>

namespace dustmere::app {

// The settled layer of a scene that may be shown next (the folder under the
// pointer, or the one the keyboard rests on), painted on a worker behind all
// other work while the map stands still, sharp and at half the resolution:
// the click that zooms into that folder then finds its pictures ready, so
// the zoom shows the rough one (as it would have painted it) from its first
// frame on, and the map it ends on the sharp one, neither painted then.
class MapZoomAhead {
public:
    MapZoomAhead();
    ~MapZoomAhead(); // drops the work in hand, and waits for it
    MapZoomAhead(const MapZoomAhead&) = delete;
    MapZoomAhead& operator=(const MapZoomAhead&) = delete;

    // Both layers, or the sharp one alone: behind a zoom whose first frame
    // painted the rough one itself, for the map it ends on.
    enum class Layers { roughAndSharp, sharp };

    // Starts painting the base layer of `scene` drawn by `renderer` with
    // `frame`'s inputs, over `size` points at `pixelRatio` and, unless only
    // the sharp one is asked for, at half of it, for `key` (the sharp one's);
    // what was painted or under way before is dropped.
    void start(std::shared_ptr<const MapScene> scene, const MapRenderer& renderer, const MapFrame& frame,
               const QSizeF& size, double pixelRatio, const MapLayerKey& key,
               Layers layers = Layers::roughAndSharp);
    // What it is painted, or under way, for; none when idle.
    const MapLayerKey* key() const;
    bool isFor(const MapLayerKey& key) const { return this->key() && *this->key() == key; }
    bool isDone() const;
    // Once each is painted (the map never waits for them), the layer at half
    // the resolution painted for `key`, and the sharp one, which ends the job.
    std::optional<QImage> takeRough(const MapLayerKey& key);
    std::optional<MapRasterizer::Painted> take(const MapLayerKey& key);
    // The rough layer was taken: the zoom showed what was painted ahead.
    bool roughTaken() const;
    void forget();

private:
    struct Job;

    std::shared_ptr<Job> job_;
    MapAheadWorker worker_;
};

} // namespace dustmere::app
