#pragma once

#include <QImage>
#include <QPointF>

#include <functional>
#include <memory>
#include <vector>

namespace dustmere::app {

class MapDrawList;
class MapLabelCache;
class MapTextWidths;
struct MapFonts;

// Turns a frame's drawing calls into pixels. The image is cut into bands of
// rows painted side by side on the processors (forEachOnPaintThreads); each band runs the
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

    struct Rasters; // a coverage raster for each thread, and the labels shaped
    Rasters& rasters() { return *rasters_; }
    // The labels shaped in earlier paints.
    MapLabelCache& labels();
    // The labels' widths measured in earlier frames (by the frames painted here).
    MapTextWidths& textWidths();
    // The labels' fonts of earlier frames, made again when the screen's
    // resolution has changed.
    const MapFonts& fonts();

    // How many processors a paint's parallel parts spread over.
    enum class Share {
        all,
        // Two: a frame of an animation, painted again and again, is
        // quickest per frame on all of them but costs a third more
        // processor time there, waiting and handing work over.
        two,
        // The painting thread alone: a live map gives way to the scan it
        // shows. A worker that took a band would wait its turn behind the
        // scan's threads, and the frame (and the main thread) with it.
        // Its pixels are painted on a paint thread (onPaintThread), the
        // painting thread waiting: QPainter's fills then wake no others.
        alone,
    };
    void run(Share share, const std::function<void()>& paint);
    // Whether the paint running keeps to one thread.
    bool alone() const { return alone_; }

    // Asked between bands: once it holds, the bands not yet begun are left
    // as they were, and the picture is not to be shown (a live map whose
    // scan has finished gives way to the results). Empty: never.
    void setStop(std::function<bool()> stop) { stop_ = std::move(stop); }
    bool stopped() const { return stop_ && stop_(); }

private:
    std::unique_ptr<Rasters> rasters_;
    std::function<bool()> stop_;
    bool alone_ = false;
};

// Paints the list into a premultiplied ARGB32 image whose top-left corner
// shows the map's point `origin`, at `pixelRatio` pixels a point.
void paint(const MapDrawList& list, QImage& image, QPointF origin, double pixelRatio, Workspace& workspace);
// The same in a workspace of its own.
void paint(const MapDrawList& list, QImage& image, QPointF origin, double pixelRatio);

// What a band of rows of a paint was painted from: a band painted from
// the same calls, at the same place and scale, has the same print and
// looks the same. Its pixels left of `left` and right of `right` (its
// columns) are transparent: a repaint clears only those between.
struct BandPrint {
    size_t calls = 0;
    int left = 0;
    int right = -1;
    bool operator==(const BandPrint&) const = default;
};
// Each band's, top to bottom. Empty: not known.
using BandPrints = std::vector<BandPrint>;

// An earlier paint: its pixels and its prints.
struct Painted {
    QImage image;
    BandPrints prints;
};

// Paints the list over `into`, an earlier paint of the same size or none,
// and returns it with its new prints. Only bands drawn from other calls
// than before are painted again: a band `into` already shows is left as it
// is; one that `shown` (another earlier paint, only read) shows is copied;
// the others are cleared and painted. A change to a few shapes paints only
// the rows they reach.
Painted repaint(const MapDrawList& list, Painted into, const Painted& shown, QSize pixels, QPointF origin,
                double pixelRatio, Workspace& workspace);

} // namespace MapRasterizer

} // namespace dustmere::app
