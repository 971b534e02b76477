// oneTBB first: Qt defines `emit` as a macro, which TBB uses as a name.
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include "map/MapMorphAhead.h"

#include <algorithm>
#include <atomic>

namespace dustmere::app {

struct MapMorphAhead::Job {
    MapLayerKey key;
    // Held while the job is: no other scene takes its place in memory and its key.
    std::shared_ptr<const MapScene> scene;
    std::atomic<bool> dropped{false};
    std::atomic<bool> done{false};
    // Written by the worker, read once `done` is set.
    std::vector<MapMorph::Pair> pairs;
    Parts parts;
};

// One worker behind all other work, and the painting thread when it waits
// for the parts.
struct MapMorphAhead::Work {
    tbb::task_arena arena{2, 1, tbb::task_arena::priority::low};
    tbb::task_group group;
    MapRasterizer::Workspace workspace;
};

namespace {

bool sameMorphPairs(const std::vector<MapMorph::Pair>& a, const std::vector<MapMorph::Pair>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const MapMorph::Pair& x, const MapMorph::Pair& y) {
        return x.treemapIndex == y.treemapIndex && x.sunburstIndex == y.sunburstIndex;
    });
}

} // namespace

MapMorphAhead::MapMorphAhead() : work_(std::make_unique<Work>()) {}

MapMorphAhead::~MapMorphAhead() {
    forget();
    wait();
}

void MapMorphAhead::start(std::shared_ptr<const MapScene> scene, const MapRenderer& renderer, const MapFrame& frame,
                          const QSizeF& size, double pixelRatio, const MapLayerKey& key, QSize shownPixels) {
    forget();
    auto job = std::make_shared<Job>();
    job->key = key;
    job->scene = std::move(scene);
    job_ = job;
    Work& work = *work_;
    work.arena.execute([&] {
        work.group.run([job, renderer, frame, size, pixelRatio, shownPixels, &work] {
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
            fadingFrame.animation = &morph;
            fadingFrame.morphOutlines = outlines.get();
            fadingFrame.morphFading = QImage();
            QImage fading = paintMapLayer(renderer, fadingFrame, MapRenderer::Layer::morphFading,
                                          QRectF(QPointF(), size), pixelRatio, {}, work.workspace);
            // Memory in hand: fresh pages cost a first frame more than painting it.
            QImage blank(fading.size(), QImage::Format_ARGB32_Premultiplied);
            blank.fill(Qt::transparent);
            QImage shown;
            if (!shownPixels.isEmpty()) {
                shown = QImage(shownPixels, QImage::Format_ARGB32_Premultiplied);
                shown.fill(Qt::transparent);
            }
            job->pairs = morph.pairs;
            job->parts = {std::move(outlines), std::move(fading), std::move(blank), std::move(shown)};
            job->done.store(true, std::memory_order_release);
        });
    });
}

bool MapMorphAhead::isFor(const MapLayerKey& key) const { return job_ && job_->key == key; }

std::optional<MapMorphAhead::Parts> MapMorphAhead::take(const MapLayerKey& key,
                                                        const std::vector<MapMorph::Pair>& pairs) {
    if (!isFor(key)) {
        return std::nullopt;
    }
    if (!job_->done.load(std::memory_order_acquire)) {
        wait();
    }
    const std::shared_ptr<Job> job = std::exchange(job_, nullptr);
    if (!job->done.load(std::memory_order_acquire) || !sameMorphPairs(job->pairs, pairs)) {
        return std::nullopt;
    }
    return std::move(job->parts);
}

void MapMorphAhead::forget() {
    if (job_) {
        job_->dropped = true;
        job_.reset();
    }
}

void MapMorphAhead::wait() {
    Work& work = *work_;
    work.arena.execute([&work] { work.group.wait(); });
}

} // namespace dustmere::app
