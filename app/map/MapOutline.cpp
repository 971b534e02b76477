#include "map/MapOutline.h"

#include <array>
#include <cmath>

namespace dustmere::app {
namespace {

// The steps below are QPainterPath's own (Qt 6), taken one by one in the
// same order, so that every point comes out as the path's would.

// How far along a quarter circle's tangents its one cubic curve puts the
// control points.
constexpr double kappa = 0.5522847498;

struct Curve {
    QPointF p1, p2, p3, p4;
};

std::pair<Curve, Curve> halves(const Curve& c) {
    const auto mid = [](QPointF a, QPointF b) { return (a + b) * .5; };
    const QPointF m12 = mid(c.p1, c.p2);
    const QPointF m23 = mid(c.p2, c.p3);
    const QPointF m34 = mid(c.p3, c.p4);
    const QPointF m123 = mid(m12, m23);
    const QPointF m234 = mid(m23, m34);
    const QPointF middle = mid(m123, m234);
    return {{c.p1, m12, m123, middle}, {middle, m234, m34, c.p4}};
}

// Whether a curve lies close enough to its chord to be drawn as it: its
// control points within half a point of it, as measured against its length.
bool flatEnough(const Curve& b) {
    const double y4y1 = b.p4.y() - b.p1.y();
    const double x4x1 = b.p4.x() - b.p1.x();
    const double l = std::abs(x4x1) + std::abs(y4y1);
    if (l > 1.) {
        const double d = std::abs(x4x1 * (b.p1.y() - b.p2.y()) - y4y1 * (b.p1.x() - b.p2.x())) +
                         std::abs(x4x1 * (b.p1.y() - b.p3.y()) - y4y1 * (b.p1.x() - b.p3.x()));
        return d < 0.5 * l;
    }
    const double d = std::abs(b.p1.x() - b.p2.x()) + std::abs(b.p1.y() - b.p2.y()) + std::abs(b.p1.x() - b.p3.x()) +
                     std::abs(b.p1.y() - b.p3.y());
    return d < 0.5;
}

// Appends the ends of the pieces a curve is flattened into, first to last:
// halved until flat enough, at most `levels` times more.
void flatten(const Curve& curve, int levels, QPolygonF& polygon) {
    if (levels == 0 || flatEnough(curve)) {
        polygon.append(curve.p4);
        return;
    }
    const auto [first, second] = halves(curve);
    flatten(first, levels - 1, polygon);
    flatten(second, levels - 1, polygon);
}

// A path's elements as QPainterPath keeps them while a rounded rectangle
// is added: a start, then lines and curves, each curve from the point
// before it.
class RoundedRectPath {
public:
    explicit RoundedRectPath(QPointF start) : start_(start) { add(start); }

    void lineTo(QPointF p) {
        if (p == last()) { // as close as QPointF's == takes it
            return;
        }
        add(p);
        curves_[elements_++] = false;
    }

    void cubicTo(QPointF c1, QPointF c2, QPointF e) {
        if (last() == c1 && c1 == c2 && c2 == e) {
            return;
        }
        add(c1);
        add(c2);
        add(e);
        curves_[elements_++] = true;
    }

    // Back to the start: the last point is moved onto it when it is about
    // there, else joined to it by a line.
    void close() {
        QPointF& end = points_[pointsUsed_ - 1];
        if (start_.x() != end.x() || start_.y() != end.y()) {
            if (qFuzzyCompare(start_.x(), end.x()) && qFuzzyCompare(start_.y(), end.y())) {
                end = start_;
            } else {
                add(start_);
                curves_[elements_++] = false;
            }
        }
    }

    QPolygonF flattened() const {
        QPolygonF polygon;
        polygon.reserve(32);
        polygon.append(points_[0]);
        size_t at = 1;
        for (size_t element = 0; element < elements_; ++element) {
            if (curves_[element]) {
                flatten({points_[at - 1], points_[at], points_[at + 1], points_[at + 2]}, 9, polygon);
                at += 3;
            } else {
                polygon.append(points_[at]);
                ++at;
            }
        }
        return polygon;
    }

private:
    void add(QPointF p) { points_[pointsUsed_++] = p; }
    QPointF last() const { return points_[pointsUsed_ - 1]; }

    // The start, four corners of a line and a curve each, and the line back.
    static constexpr size_t most = 1 + 4 * (1 + 3) + 1;
    QPointF start_;
    std::array<QPointF, most> points_;
    size_t pointsUsed_ = 0;
    std::array<bool, most> curves_{}; // each element after the start: a curve (three points) or a line
    size_t elements_ = 0;
};

// The point of the ellipse in `r` at a whole quarter turn (`quarter` 0:
// three o'clock, then counter-clockwise), from its centre.
QPointF ellipsePoint(const QRectF& r, int quarter) {
    const double w2 = r.width() / 2;
    const double h2 = r.height() / 2;
    const QPointF center = r.center();
    switch (quarter) {
    case 0: return {center.x() + w2, center.y() + h2 * -0.0};
    case 1: return {center.x() + w2 * -0.0, center.y() + h2 * -1.0};
    case 2: return {center.x() + w2 * -1.0, center.y() + h2 * 0.0};
    default: return {center.x() + w2 * 0.0, center.y() + h2 * 1.0};
    }
}

// A quarter of the ellipse in `r` clockwise from `quarter` to the one
// before it, as one curve from its start (the path's last point).
void addQuarterArc(RoundedRectPath& path, const QRectF& r, int quarter) {
    const double x = r.x();
    const double y = r.y();
    const double w = r.width();
    const double w2 = r.width() / 2;
    const double w2k = w2 * kappa;
    const double h = r.height();
    const double h2 = r.height() / 2;
    const double h2k = h2 * kappa;
    path.lineTo(ellipsePoint(r, quarter));
    const QPointF end = ellipsePoint(r, (quarter + 3) % 4);
    switch (quarter) {
    case 0: path.cubicTo({x + w, y + h2 + h2k}, {x + w2 + w2k, y + h}, end); break;
    case 1: path.cubicTo({x + w2 + w2k, y}, {x + w, y + h2 - h2k}, end); break;
    case 2: path.cubicTo({x, y + h2 - h2k}, {x + w2 - w2k, y}, end); break;
    default: path.cubicTo({x + w2 - w2k, y + h}, {x, y + h2 + h2k}, end); break;
    }
}

// Whether the path's steps for a rounded rectangle hold for these values
// as they are taken here (QPainterPath also takes empty, flipped and
// unbounded rectangles, and square corners).
bool plainRoundedRect(const QRectF& rect, double radius) {
    constexpr double far = 1e9;
    return rect.width() > 0 && rect.height() > 0 && radius > 0 && std::abs(rect.x()) < far &&
           std::abs(rect.y()) < far && rect.width() < far && rect.height() < far && radius < far;
}

QPainterPath roundedRectPath(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

MapOutline MapOutline::roundedRect(const QRectF& rect, double radius) {
    if (!plainRoundedRect(rect, radius)) {
        return MapOutline(roundedRectPath(rect, radius));
    }
    const double x = rect.x();
    const double y = rect.y();
    const double w = rect.width();
    const double h = rect.height();
    // The corners' sizes, as percentages of the sides' halves and back.
    const double xRadius = 100 * std::min(radius, w / 2) / (w / 2);
    const double yRadius = 100 * std::min(radius, h / 2) / (h / 2);
    const double rxx2 = w * xRadius / 100;
    const double ryy2 = h * yRadius / 100;
    const QRectF topLeft(x, y, rxx2, ryy2);
    RoundedRectPath path(ellipsePoint(topLeft, 2));
    addQuarterArc(path, topLeft, 2);
    addQuarterArc(path, QRectF(x + w - rxx2, y, rxx2, ryy2), 1);
    addQuarterArc(path, QRectF(x + w - rxx2, y + h - ryy2, rxx2, ryy2), 0);
    addQuarterArc(path, QRectF(x, y + h - ryy2, rxx2, ryy2), 3);
    path.close();
    const QPolygonF flattened = path.flattened();
    if (!filledAsItIs(flattened)) {
        return MapOutline(roundedRectPath(rect, radius)); // a speck too small for its corners
    }
    return MapOutline(flattened);
}

MapOutline::MapOutline(const QPainterPath& path) {
    const QList<QPolygonF> subpaths = path.toSubpathPolygons();
    if (subpaths.size() == 1 && filledAsItIs(subpaths.front())) {
        *this = MapOutline(subpaths.front());
        return;
    }
    // Several are merged where they overlap (and one with no area is not filled).
    const QList<QPolygonF> polygons = path.toFillPolygons();
    filled_.assign(polygons.begin(), polygons.end());
    lines_ = strokedLines(subpaths);
}

// A path's only subpath is filled as it is, closed back to its start, when
// it is more than a line: QPainterPath fills the subpaths whose bounds
// overlap those of another one or their own.
bool MapOutline::filledAsItIs(const QPolygonF& subpath) {
    const QRectF bounds = subpath.boundingRect();
    return subpath.size() > 2 && bounds.intersects(bounds);
}

MapOutline::MapOutline(const QPolygonF& subpath) : lines_(strokedLines({subpath})) {
    QPolygonF closed = subpath;
    if (!closed.isClosed()) {
        closed.append(closed.front());
    }
    filled_.push_back(std::move(closed));
}

std::vector<QPolygonF> strokedLines(const QList<QPolygonF>& subpaths) {
    std::vector<QPolygonF> lines;
    lines.reserve(static_cast<size_t>(subpaths.size()));
    for (QPolygonF line : subpaths) {
        if (line.size() > 2 && line.front() == line.back()) {
            line.removeLast();
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace dustmere::app
