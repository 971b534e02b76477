#pragma once

#include <QImage>
#include <QPointF>

#include <functional>
#include <memory>

namespace dustmere::app {

class MapDrawList;

// Turns a frame's drawing calls into pixels. The image is cut into bands of
// rows painted side by side on the processors (oneTBB); each band runs the
// calls that reach it, in order. Shapes, strokes and stripes go through the
// coverage rasterizer; text, and strokes with round caps, through QPainter.
namespace MapRasterizer {

// The memory the bands work in, kept from one paint to the next: painting
// frame after frame in fresh memory costs the system pages it must find and
// clear every time. One paint at a time uses it.
class Workspace {
public:
    Workspace();
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    struct Rasters; // a coverage raster for each thread
    Rasters& rasters() { return *rasters_; }

    // How many processors a paint's parallel parts spread over.
    enum class Share {
        all,
        // Two: a frame of an animation, painted again and again, is
        // quickest per frame on all of them but costs a third more
        // processor time there, waiting and handing work over.
        two,
        // Two, and only when no other parallel work wants them: a live map
        // gives way to the scan it shows.
        twoBehind,
    };
    void run(Share share, const std::function<void()>& paint);

private:
    std::unique_ptr<Rasters> rasters_;
};

// Paints the list into a premultiplied ARGB32 image whose top-left corner
// shows the map's point `origin`, at `pixelRatio` pixels a point.
void paint(const MapDrawList& list, QImage& image, QPointF origin, double pixelRatio, Workspace& workspace);
// The same in a workspace of its own.
void paint(const MapDrawList& list, QImage& image, QPointF origin, double pixelRatio);

} // namespace MapRasterizer

} // namespace dustmere::app
