#pragma once

#include "map/MapAheadWorker.h"
#include "map/MapLayer.h"
#include "map/MapMorphOutlines.h"

#include <QImage>
#include <QSizeF>

#include <memory>
#include <optional>
#include <vector>

namespace dustmere::app {

// The parts of a morph between the modes that stay the same on all its
// frames, made on a worker while the map stands still: the click that starts
// the morph then finds them ready, and its first frame costs no more than
// the next. They are the morph's outlines and the picture of the shapes it
// fades where they lie (which do not depend on the direction), and a layer's
// worth of memory already in hand.
class MapMorphAhead {
public:
    struct Parts {
        std::unique_ptr<const MapMorphOutlines> outlines;
        QImage fading; // MapRenderer::Layer::morphFading over the whole map
        QImage blank;  // as large: the frames are painted into it
        QImage shown;  // when asked for, a layer of `shownPixels` that the doubled frames are shown in
    };

    MapMorphAhead();
    ~MapMorphAhead(); // waits for the work in hand
    MapMorphAhead(const MapMorphAhead&) = delete;
    MapMorphAhead& operator=(const MapMorphAhead&) = delete;

    // Starts making the parts of a morph of `scene` into `key.mode`, drawn
    // by `renderer` with `frame`'s inputs, as a layer over `size` points at
    // `pixelRatio`; what was made or under way before is dropped.
    void start(std::shared_ptr<const MapScene> scene, const MapRenderer& renderer, const MapFrame& frame,
               const QSizeF& size, double pixelRatio, const MapLayerKey& key, QSize shownPixels);
    // Made, or under way, for this layer.
    bool isFor(const MapLayerKey& key) const;
    // The parts for this layer and this morph's pairs, waiting for them when
    // they are under way; none when they were made for anything else.
    std::optional<Parts> take(const MapLayerKey& key, const std::vector<MapMorph::Pair>& pairs);
    // The layer's worth of memory made for the frames to be shown in, once
    // made and not taken; none while under way (never waited for). A paint
    // for another reason (the scene laid out again) finds its pages in hand.
    QImage takeShown();
    void forget();

private:
    struct Job;
    // The pictures of a job forgotten once done, for the next job to paint
    // in: their pages are in hand already.
    struct Memory {
        QImage fading, blank, shown;
    };

    std::shared_ptr<Job> job_;
    Memory memory_;
    MapAheadWorker worker_;
};

} // namespace dustmere::app
