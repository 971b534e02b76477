/*
 * Prepares a morph on a worker while the caller goes on. start() shares a Job with the worker,
 * which fills it and sets done last; take() hands its parts over once, if layer and pairs match.
 * forget() marks a job dropped, which the worker looks for between its costly steps, and saves a
 * finished job's pictures in memory_ for the next start().
 */
#include "map/MapMorphAhead.h"

#include <algorithm>

#include <utility>

namespace dustmere::app {

struct MapMorphAhead::Job : MapAheadJob {
    // Written by the worker, read once `done` is set.
    std::vector<MapMorph::Pair> pairs;
    Parts parts;
};

namespace {

bool sameMorphPairs(const std::vector<MapMorph::Pair>& a, const std::vector<MapMorph::Pair>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const MapMorph::Pair& x, const MapMorph::Pair& y) {
        return x.treemapIndex == y.treemapIndex && x.sunburstIndex == y.sunburstIndex;
    });
}

// A picture of `pixels` whose pages are in hand: `kept` when it fits, or
// fresh memory touched now (fresh pages cost a first frame more than painting
// it). What it shows does not matter: whoever takes it paints it whole.
QImage inHand(QImage kept, QSize pixels) {
    // An image still shared would be copied on the first write, into fresh memory after all, so
    // only an unshared one is kept.
    if (kept.size() == pixels && kept.format() == QImage::Format_ARGB32_Premultiplied && kept.isDetached()) {
        return kept;
    }
    QImage fresh(pixels, QImage::Format_ARGB32_Premultiplied);
    fresh.fill(Qt::transparent);
    return fresh;
}

} // namespace

MapMorphAhead::MapMorphAhead() = default;

MapMorphAhead::~MapMorphAhead() { forget(); }

void MapMorphAhead::start(std::shared_ptr<const MapScene> scene, const MapRenderer& renderer, const MapFrame& frame,
                          const QSizeF& size, double pixelRatio, const MapLayerKey& key, QSize shownPixels) {
    // Comes first, because it moves a finished job's pictures into memory_, which is given to the
    // new job below.
    forget();
    auto job = std::make_shared<Job>();
    job->key = key;
    job->scene = std::move(scene);
    job_ = job;
    // Behind a pointer, because the lambda's captures are const and the pictures must be moved out
    // of it.
    auto memory = std::make_shared<Memory>(std::exchange(memory_, {}));
    worker_.run([job, renderer, frame, size, pixelRatio, shownPixels, memory](MapRasterizer::Workspace& workspace) {
        if (job->dropped) {
            return;
        }
        const MapMode from = job->key.mode == MapMode::treemap ? MapMode::sunburst : MapMode::treemap;
        const MapScene& scene = *job->scene;
        const MapAnimation morph =
            MapAnimation::morph(from, job->key.mode, MapMorph::pairs(scene.tiles, scene.segments), renderer.now);
        auto outlines = std::make_unique<const MapMorphOutlines>(scene, morph);
        if (job->dropped) {
            return;
        }
        MapFrame fadingFrame = frame;
        fadingFrame.mode = job->key.mode;
        // The animation and outlines set here are locals of this run, so the frame is good only
        // until the lambda returns.
        fadingFrame.animation = &morph;
        fadingFrame.morphOutlines = outlines.get();
        fadingFrame.morphFading = QImage();
        QImage fading = paintMapLayer(renderer, fadingFrame, MapRenderer::Layer::morphFading,
                                      QRectF(QPointF(), size), pixelRatio, std::move(memory->fading), workspace);
        if (job->dropped) {
            return; // its memory would go unused
        }
        QImage blank = inHand(std::move(memory->blank), fading.size());
        QImage shown = shownPixels.isEmpty() ? QImage() : inHand(std::move(memory->shown), shownPixels);
        job->pairs = morph.pairs;
        job->parts = {std::move(outlines), std::move(fading), std::move(blank), std::move(shown)};
        // Last of all: the release pairs with the acquire loads in take(), takeShown() and
        // forget(), so whoever sees done also sees the pairs and parts.
        job->done.store(true, std::memory_order_release);
    });
}

bool MapMorphAhead::isFor(const MapLayerKey& key) const { return job_ && job_->key == key; }

std::optional<MapMorphAhead::Parts> MapMorphAhead::take(const MapLayerKey& key,
                                                        const std::vector<MapMorph::Pair>& pairs) {
    if (!isFor(key)) {
        return std::nullopt;
    }
    if (!job_->done.load(std::memory_order_acquire)) {
        worker_.wait();
    }
    // Given up whether or not it matches, so a second take() for the same layer finds nothing.
    const std::shared_ptr<Job> job = std::exchange(job_, nullptr);
    if (!job->done.load(std::memory_order_acquire) || !sameMorphPairs(job->pairs, pairs)) {
        return std::nullopt;
    }
    return std::move(job->parts);
}

QImage MapMorphAhead::takeShown() {
    if (!job_ || !job_->done.load(std::memory_order_acquire)) {
        return {};
    }
    // Leaves an empty image behind, so a later take() gets the other parts without this one.
    return std::exchange(job_->parts.shown, QImage());
}

void MapMorphAhead::forget() {
    if (job_) {
        job_->dropped = true;
        // Until done is set the worker may still be writing the parts, so an unfinished job's
        // pictures are left to it.
        if (job_->done.load(std::memory_order_acquire)) {
            Parts& parts = job_->parts;
            memory_ = {std::move(parts.fading), std::move(parts.blank), std::move(parts.shown)};
        }
        job_.reset();
    }
}

} // namespace dustmere::app
