#include "map/MapLayer.h"

#include "map/MapDrawList.h"

#include <cmath>

namespace dustmere::app {

QSize layerPixels(const QRectF& area, double pixelRatio) {
    return {static_cast<int>(std::ceil(area.width() * pixelRatio)), static_cast<int>(std::ceil(area.height() * pixelRatio))};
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

} // namespace

QImage paintMapLayer(const MapRenderer& renderer, const MapFrame& frame, MapRenderer::Layer layer, const QRectF& area,
                     double pixelRatio, QImage reuse, MapRasterizer::Workspace& workspace) {
    const QSize pixels = layerPixels(area, pixelRatio);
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
    MapRasterizer::paint(list, image, area.topLeft(), pixelRatio, workspace);
    return image;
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
