#include "map/MapDrawList.h"

#include <QLinearGradient>

namespace dustmere::app {
namespace {

std::vector<QPolygonF> fillPolygons(const QPainterPath& path) {
    const QList<QPolygonF> polygons = path.toFillPolygons();
    return {polygons.begin(), polygons.end()};
}

} // namespace

QColor MapDrawOp::paint() const {
    QColor result = color;
    result.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return result;
}

MapDrawOp& MapDrawList::add(MapDrawOp::Kind kind, MapMark mark) {
    MapDrawOp& op = ops_.emplace_back();
    op.kind = kind;
    op.mark = mark;
    op.transform = transform_;
    op.opacity = opacity_;
    return op;
}

void MapDrawList::finish(MapDrawOp& op, double reach) {
    op.premultiplied = qPremultiply(op.paint().rgba());
    QRectF bounds;
    for (const QPolygonF& polygon : op.polygons) {
        bounds |= polygon.boundingRect();
    }
    op.bounds = op.transform.mapRect(bounds.adjusted(-reach, -reach, reach, reach));
}

void MapDrawList::fill(MapMark mark, const QPainterPath& path, const QBrush& brush) {
    fillShape(mark, fillPolygons(path), brush);
}

void MapDrawList::fill(MapMark mark, const MapOutline& outline, const QBrush& brush) {
    fillShape(mark, outline.filled(), brush);
}

void MapDrawList::fillShape(MapMark mark, std::vector<QPolygonF> polygons, const QBrush& brush) {
    MapDrawOp& op = add(MapDrawOp::Kind::fill, mark);
    op.polygons = std::move(polygons);
    op.color = brush.color();
    if (brush.style() == Qt::LinearGradientPattern) {
        const auto* linear = static_cast<const QLinearGradient*>(brush.gradient());
        const QGradientStops stops = linear->stops();
        op.gradient = MapGradient{linear->start(), linear->finalStop(), stops.front().second, stops.back().second};
        op.color = stops.front().second;
    }
    finish(op, 1);
}

bool MapDrawList::joins(MapDrawOp::Kind kind, MapMark mark, const QColor& color, const QPen* pen, bool closed,
                        const QPolygonF& polygon) {
    if (ops_.empty()) {
        return false;
    }
    MapDrawOp& last = ops_.back();
    if (last.kind != kind || last.mark != mark || last.color != color || last.gradient || last.ringShade || last.closed != closed ||
        last.transform != transform_ || last.opacity != opacity_ ||
        (pen && last.pen != *pen)) {
        return false;
    }
    last.polygons.push_back(polygon);
    const double reach = pen ? pen->widthF() + 1 : 1;
    last.bounds |= transform_.mapRect(polygon.boundingRect().adjusted(-reach, -reach, reach, reach));
    return true;
}

void MapDrawList::fill(MapMark mark, const QPolygonF& polygon, const QColor& color) {
    if (joins(MapDrawOp::Kind::fill, mark, color, nullptr, true, polygon)) {
        return;
    }
    MapDrawOp& op = add(MapDrawOp::Kind::fill, mark);
    op.polygons = {polygon};
    op.color = color;
    finish(op, 1);
}

void MapDrawList::fill(MapMark mark, const QPolygonF& polygon, std::shared_ptr<const MapRingShade> shade) {
    MapDrawOp& op = add(MapDrawOp::Kind::fill, mark);
    op.polygons = {polygon};
    op.ringShade = std::move(shade);
    op.color = Qt::transparent;
    finish(op, 1);
}

void MapDrawList::stroke(MapMark mark, const QPainterPath& path, const QPen& pen) {
    strokeLines(mark, strokedLines(path.toSubpathPolygons()), pen);
}

void MapDrawList::stroke(MapMark mark, const MapOutline& outline, const QPen& pen) {
    strokeLines(mark, outline.lines(), pen);
}

void MapDrawList::strokeLines(MapMark mark, std::vector<QPolygonF> lines, const QPen& pen) {
    MapDrawOp& op = add(MapDrawOp::Kind::stroke, mark);
    op.polygons = std::move(lines);
    op.color = pen.color();
    op.pen = pen;
    finish(op, pen.widthF() + 1);
}

void MapDrawList::stroke(MapMark mark, const QPolygonF& points, bool closed, const QPen& pen) {
    if (joins(MapDrawOp::Kind::stroke, mark, pen.color(), &pen, closed, points)) {
        return;
    }
    MapDrawOp& op = add(MapDrawOp::Kind::stroke, mark);
    op.polygons = {points};
    op.closed = closed;
    op.color = pen.color();
    op.pen = pen;
    finish(op, pen.widthF() + 1);
}

void MapDrawList::stripes(MapMark mark, const QPainterPath& shape, const QRectF& lattice, double spacing,
                          double width, const QColor& color) {
    stripeShape(mark, fillPolygons(shape), lattice, spacing, width, color);
}

void MapDrawList::stripes(MapMark mark, const MapOutline& shape, const QRectF& lattice, double spacing,
                          double width, const QColor& color) {
    stripeShape(mark, shape.filled(), lattice, spacing, width, color);
}

void MapDrawList::stripeShape(MapMark mark, std::vector<QPolygonF> polygons, const QRectF& lattice, double spacing,
                              double width, const QColor& color) {
    MapDrawOp& op = add(MapDrawOp::Kind::stripes, mark);
    op.polygons = std::move(polygons);
    op.lattice = lattice;
    op.spacing = spacing;
    op.width = width;
    op.color = color;
    finish(op, 1);
}

void MapDrawList::text(MapMark mark, const MapText& text) {
    MapDrawOp& op = add(MapDrawOp::Kind::text, mark);
    op.text = text;
    op.color = text.color;
    op.premultiplied = qPremultiply(op.paint().rgba());
    op.bounds = op.transform.mapRect(text.clip.intersected(text.box).adjusted(-1, -1, 1, 1));
}

void MapDrawList::image(MapMark mark, const QImage& image, const QRectF& rect, double opacity) {
    MapDrawOp& op = add(MapDrawOp::Kind::image, mark);
    op.image = image;
    op.imageRect = rect;
    op.opacity *= opacity;
    op.bounds = op.transform.mapRect(rect);
}

void MapDrawList::append(MapDrawList&& other) {
    if (ops_.empty()) {
        ops_ = std::move(other.ops_);
        return;
    }
    ops_.insert(ops_.end(), std::make_move_iterator(other.ops_.begin()), std::make_move_iterator(other.ops_.end()));
}

void MapDrawList::setFrame(const QTransform& transform, double opacity) {
    transform_ = transform;
    opacity_ = opacity;
}

} // namespace dustmere::app
