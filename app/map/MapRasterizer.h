#pragma once

#include <QImage>
#include <QPointF>

namespace dustmere::app {

class MapDrawList;

// Turns a frame's drawing calls into pixels. The image is cut into bands of
// rows painted side by side on the processors (oneTBB); each band runs the
// calls that reach it, in order. Shapes, strokes and stripes go through the
// coverage rasterizer; text, and strokes with round caps, through QPainter.
namespace MapRasterizer {

// Paints the list into a premultiplied ARGB32 image whose top-left corner
// shows the map's point `origin`, at `pixelRatio` pixels a point.
void paint(const MapDrawList& list, QImage& image, QPointF origin, double pixelRatio);

} // namespace MapRasterizer

} // namespace dustmere::app
