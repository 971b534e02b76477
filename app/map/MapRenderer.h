#pragma once

#include "map/MapAnimation.h"
#include "core/MapMode.h"

#include "base/VolumeUsage.h"
#include "map/MapScene.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QTransform>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace dustmere::app {

class MapDrawList;
class MapMorphOutlines;
class MapTextWidths;
class StripShades;

// When each shape first appeared during a live scan, on the map clock, by
// "<parent's name>/<name>".
using MapAppearTimes = std::unordered_map<std::string, double>;
// The key a shape with a node appears under.
std::string mapAppearKey(const FileNode& node);

// The labels' fonts. Kept from frame to frame, they share their data with
// the fonts the label caches keep as keys, which then compare at once
// rather than field by field for every label a band draws.
struct MapFonts {
    MapFonts();
    // Whether they are still those of the screen's resolution.
    bool current() const;

    int dpi;
    QFont name, innerName, headerSize, largeSize, smallSize;
};

// What one frame is drawn with besides the renderer's own fields.
struct MapFrame {
    MapMode mode = MapMode::sunburst;
    const MapAnimation* animation = nullptr;
    std::optional<VolumeUsage> volume;
    int64_t collectorTotal = 0;
    double liveStart = 0;
    // Device pixels a point: segments too narrow to show one by one at this
    // scale are drawn together, as what their pixels would show.
    double pixelRatio = 1;
    // The strips' shades, kept from paint to paint; none: worked out for the frame.
    std::shared_ptr<StripShades> stripShades;
    // The morph's outlines, kept from frame to frame; none: worked out for the frame.
    const MapMorphOutlines* morphOutlines = nullptr;
    // The labels' widths, kept from frame to frame; none: measured for the frame.
    MapTextWidths* textWidths = nullptr;
    // The labels' fonts, kept from frame to frame; none: made for the frame.
    const MapFonts* fonts = nullptr;
    // The morph's fading shapes (Layer::morphFading) painted once over
    // `morphFadingArea`, for every frame of the morph; none: drawn as shapes.
    QImage morphFading;
    QRectF morphFadingArea;
};

// What a running animation does to the frame as a whole.
struct MapFrameEffect {
    QTransform transform; // the zoom
    double opacity = 1;
    // Set while a morph between the modes replaces the whole frame.
    std::optional<double> morphProgress;
    const MapAnimation* morph = nullptr;
};

// Turns one laid-out scene into a frame. It owns nothing and keeps nothing:
// everything that changes from frame to frame comes in through its fields,
// so the scene is laid out once and drawn again on every frame. It draws, in
// order: the tiles or the segments, the hub with its volume ring, the focus
// ring and, while a scan runs, the live sweep; a morph replaces all of them.
//
// The map item caches what changes rarely: it draws the base layer (shapes,
// labels, marks, hub) once, and the overlay (the emphasis of the hovered and
// of the highlighted shape, the focus ring, the live sweep) on every frame,
// and applies the frame effect to both.
struct MapRenderer {
    const MapScene* scene = nullptr;
    std::optional<int> hovered;     // index into the shown list
    FileNode::Ptr highlighted;      // emphasised from outside the map
    bool dark = false;
    const MapAppearTimes* appeared = nullptr; // only while live
    double now = 0;                 // the frame time, on the map clock
    bool live = false;
    std::optional<int> focused;     // index into the shown list
    FileNode::Ptr dragging;         // the node dragged towards the Collector
    QColor surface;                 // the hub's fill; not valid: the fallback grey
    QColor secondary = QColor::fromRgbF(0.24f, 0.24f, 0.26f, 0.6f);

    // The whole frame, in the order above, through the frame effect.
    void draw(MapDrawList& painter, const MapFrame& frame) const;

    // During a morph, the base layer draws it whole but for the shapes it
    // fades in or out where they lie (the segments without a tile), which
    // morphFading draws at full opacity: a picture of them serves every frame.
    enum class Layer { base, overlay, morphFading };
    // One layer without the frame effect; a morph is drawn as the base layer.
    void drawLayer(MapDrawList& painter, const MapFrame& frame, Layer layer) const;
    MapFrameEffect effect(const MapFrame& frame) const;
    // Where the overlay draws (empty when it draws nothing).
    QRectF overlayBounds(const MapFrame& frame) const;
    // The shape of the highlighted item in the mode's list, if it is shown.
    std::optional<int> highlightedShape(MapMode mode) const;
    // Some shape is still growing in: the base layer changes from frame to frame.
    bool isAppearing() const;

    // The growth of a shape that appeared at `since`: 1 when it has fully grown.
    double appearScale(const FileNode::Ptr& node) const;
};

} // namespace dustmere::app
