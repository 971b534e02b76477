#pragma once

#include "map/MapRasterizer.h"
#include "map/MapRenderer.h"

#include "core/MapMode.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <cstdint>
#include <optional>

namespace dustmere::app {

// What a layer of the map item is painted from: a change paints it again.
struct MapLayerKey {
    const MapScene* scene = nullptr;
    MapMode mode = MapMode::sunburst;
    bool dark = false;
    QRgb surface = 0;
    QRgb secondary = 0;
    FileNode::Ptr dragging;
    std::optional<VolumeUsage> volume;
    int64_t collectorTotal = 0;
    QSize pixels;
    bool operator==(const MapLayerKey&) const = default;
};

// The size in pixels of a layer over `area` at `pixelRatio`.
QSize layerPixels(const QRectF& area, double pixelRatio);

// The device pixels a layer over `area` covers at `pixelRatio`: the area
// snapped outward to whole pixels. A layer painted over them is shown
// unscaled, pixel on pixel with the layers painted from the map's origin.
QRect snappedPixels(const QRectF& area, double pixelRatio);

// Where in points a layer painted over `pixels` at `pixelRatio` is shown.
QRectF pointsOf(const QRect& pixels, double pixelRatio);

// One layer of a frame painted over `area` of the map, at `pixelRatio`
// pixels a point, into `reuse` when no one else holds that image and it has
// the size: a new image costs the system fresh pages, cleared, on every frame.
QImage paintMapLayer(const MapRenderer& renderer, const MapFrame& frame, MapRenderer::Layer layer, const QRectF& area,
                     double pixelRatio, QImage reuse, MapRasterizer::Workspace& workspace);

// The same over `pixels`, device pixels counted from the map's origin.
QImage paintMapLayer(const MapRenderer& renderer, const MapFrame& frame, MapRenderer::Layer layer, const QRect& pixels,
                     double pixelRatio, QImage reuse, MapRasterizer::Workspace& workspace);

// The same over an earlier paint of the layer, `into`, painting again only
// the bands of rows drawn from other calls than `into` or `shown` were.
MapRasterizer::Painted repaintMapLayer(const MapRenderer& renderer, const MapFrame& frame, MapRenderer::Layer layer,
                                       const QRectF& area, double pixelRatio, MapRasterizer::Painted into,
                                       const MapRasterizer::Painted& shown, MapRasterizer::Workspace& workspace);

} // namespace dustmere::app
