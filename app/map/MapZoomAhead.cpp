/*
 * Paints a map layer ahead of need on a worker and hands the results back to the caller. The
 * caller and the worker's closure share one Job: start() drops the previous one, the worker fills
 * in the rough image and then the sharp one, and each is published through its own atomic flag.
 * The take methods check key and flag and return nothing when either fails, so they never wait.
 */
#include "map/MapZoomAhead.h"

namespace dustmere::app {

struct MapZoomAhead::Job : MapAheadJob {
    // Written by the worker, read once `roughDone`, and `done`, is set: the
    // rough one first, which a zoom that begins meanwhile takes.
    std::atomic<bool> roughDone{false};
    QImage rough;
    MapRasterizer::Painted painted;
    bool roughTaken = false;
};

MapZoomAhead::MapZoomAhead() = default;

MapZoomAhead::~MapZoomAhead() { forget(); }

void MapZoomAhead::start(std::shared_ptr<const MapScene> scene, const MapRenderer& renderer, const MapFrame& frame,
                         const QSizeF& size, double pixelRatio, const MapLayerKey& key, Layers layers) {
    forget();
    auto job = std::make_shared<Job>();
    job->key = key;
    job->scene = std::move(scene);
    job_ = job;
    worker_.run([job, renderer, frame, size, pixelRatio, layers](MapRasterizer::Workspace& workspace) {
        if (job->dropped) {
            return;
        }
        // A job dropped while it paints stops between bands.
        workspace.setStop([dropped = &job->dropped] { return dropped->load(); });
        const QRectF area(QPointF(), size);
        if (layers == Layers::roughAndSharp) {
            QImage rough =
                paintMapLayer(renderer, frame, MapRenderer::Layer::base, area, pixelRatio / 2, {}, workspace);
            // A stopped paint may have covered only some bands, so its image is discarded and
            // never published.
            if (!workspace.stopped()) {
                job->rough = std::move(rough);
                // The release store pairs with the acquire load in takeRough(): whoever sees the
                // flag set also sees the finished image. Setting the flag before the move would
                // let the caller read `rough` while it is being written.
                job->roughDone.store(true, std::memory_order_release);
            }
        }
        MapRasterizer::Painted painted;
        if (!workspace.stopped()) {
            painted = repaintMapLayer(renderer, frame, MapRenderer::Layer::base, area, pixelRatio, {}, {}, workspace);
        }
        const bool stopped = workspace.stopped();
        // The callback points into this job, while the workspace belongs to the worker, so the
        // pointer is cleared before the closure lets go of the job.
        workspace.setStop(nullptr);
        if (stopped) {
            return;
        }
        job->painted = std::move(painted);
        job->done.store(true, std::memory_order_release);
    });
}

const MapLayerKey* MapZoomAhead::key() const {
    return job_ ? &job_->key : nullptr;
}

bool MapZoomAhead::isDone() const {
    return job_ && job_->done.load(std::memory_order_acquire);
}

std::optional<QImage> MapZoomAhead::takeRough(const MapLayerKey& key) {
    if (!isFor(key) || !job_->roughDone.load(std::memory_order_acquire) || job_->roughTaken) {
        return std::nullopt;
    }
    // Only the caller's side touches this flag, so it need not be atomic. The job stays, because
    // the sharp layer may still be under way.
    job_->roughTaken = true;
    return std::move(job_->rough);
}

std::optional<MapRasterizer::Painted> MapZoomAhead::take(const MapLayerKey& key) {
    if (!isFor(key) || !isDone()) {
        return std::nullopt;
    }
    // Emptying `job_` makes the model idle: key() is null and roughTaken() false from here on, so
    // roughTaken() has to be asked before this call.
    return std::move(std::exchange(job_, nullptr)->painted);
}

bool MapZoomAhead::roughTaken() const { return job_ && job_->roughTaken; }

void MapZoomAhead::forget() {
    if (job_) {
        // The worker holds its own reference to the job, so letting go of ours would not stop it;
        // the flag does.
        job_->dropped = true;
        job_.reset();
    }
}

} // namespace dustmere::app
