#include "map/MapLayer.h"

#include "map/MapDrawList.h"

#include <cmath>

namespace dustmere::app {

QSize layerPixels(const QRectF& area, double pixelRatio) {
    return {static_cast<int>(std::ceil(area.width() * pixelRatio)), static_cast<int>(std::ceil(area.height() * pixelRatio))};
}

QRect snappedPixels(const QRectF& area, double pixelRatio) {
    if (area.isEmpty()) {
        return {};
    }
    // Edges counted in whole pixels: a size derived from the width alone
    // (ceil(width x ratio)) comes out a pixel too large when rounding leaves
    // the product a hair above a whole number.
    const QPoint topLeft(static_cast<int>(std::floor(area.left() * pixelRatio)),
                         static_cast<int>(std::floor(area.top() * pixelRatio)));
    const QPoint bottomRight(static_cast<int>(std::ceil(area.right() * pixelRatio)),
                             static_cast<int>(std::ceil(area.bottom() * pixelRatio)));
    return QRect(topLeft, bottomRight - QPoint(1, 1));
}

QRectF pointsOf(const QRect& pixels, double pixelRatio) {
    return {QPointF(pixels.topLeft()) / pixelRatio, QSizeF(pixels.size()) / pixelRatio};
}

namespace {

// The frame at this scale, measuring its labels with the workspace's widths
// and drawing them in its fonts.
MapFrame atScale(const MapFrame& frame, double pixelRatio, MapRasterizer::Workspace& workspace) {
    MapFrame scaled = frame;
    scaled.pixelRatio = pixelRatio;
    if (!scaled.textWidths) {
        scaled.textWidths = &workspace.textWidths();
    }
    if (!scaled.fonts) {
        scaled.fonts = &workspace.fonts();
    }
    return scaled;
}

QImage paintPixels(const MapRenderer& renderer, const MapFrame& frame, MapRenderer::Layer layer, QPointF origin,
                   QSize pixels, double pixelRatio, QImage reuse, MapRasterizer::Workspace& workspace) {
    if (pixels.isEmpty()) {
        return {};
    }
    QImage image = reuse.size() == pixels && reuse.isDetached()
                       ? std::move(reuse)
                       : QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    MapDrawList list;
    renderer.drawLayer(list, atScale(frame, pixelRatio, workspace), layer);
    MapRasterizer::paint(list, image, origin, pixelRatio, workspace);
    return image;
}

} // namespace

QImage paintMapLayer(const MapRenderer& renderer, const MapFrame& frame, MapRenderer::Layer layer, const QRectF& area,
                     double pixelRatio, QImage reuse, MapRasterizer::Workspace& workspace) {
    return paintPixels(renderer, frame, layer, area.topLeft(), layerPixels(area, pixelRatio), pixelRatio,
                       std::move(reuse), workspace);
}

QImage paintMapLayer(const MapRenderer& renderer, const MapFrame& frame, MapRenderer::Layer layer, const QRect& pixels,
                     double pixelRatio, QImage reuse, MapRasterizer::Workspace& workspace) {
    return paintPixels(renderer, frame, layer, QPointF(pixels.topLeft()) / pixelRatio, pixels.size(), pixelRatio,
                       std::move(reuse), workspace);
}

MapRasterizer::Painted repaintMapLayer(const MapRenderer& renderer, const MapFrame& frame, MapRenderer::Layer layer,
                                       const QRectF& area, double pixelRatio, MapRasterizer::Painted into,
                                       const MapRasterizer::Painted& shown, MapRasterizer::Workspace& workspace) {
    const QSize pixels = layerPixels(area, pixelRatio);
    if (pixels.isEmpty()) {
        return {};
    }
    MapDrawList list;
    renderer.drawLayer(list, atScale(frame, pixelRatio, workspace), layer);
    return MapRasterizer::repaint(list, std::move(into), shown, pixels, area.topLeft(), pixelRatio, workspace);
}

} // namespace dustmere::app
