// oneTBB first: Qt defines `emit` as a macro, which TBB uses as a name.
#include <oneapi/tbb/enumerable_thread_specific.h>
#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/task_arena.h>

#include "map/MapRasterizer.h"

#include "map/CoverageRaster.h"
#include "map/LabelGlyphs.h"
#include "map/MapDrawList.h"
#include "map/MapLabelCache.h"
#include "map/MapRenderer.h"
#include "map/MapTextWidths.h"
#include "map/PaintThreads.h"
#include "map/RingShadeBlend.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPathStroker>
#include <QStyleHints>
#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <numbers>
#include <optional>
#include <span>

namespace dustmere::app::MapRasterizer {
namespace {

constexpr int bandRows = 64;
// A paint this small (an overlay around a shape or two) is painted on the
// calling thread alone: the other threads, woken for it, would cost more
// processor time waking and then looking for work than they took off it.
constexpr qint64 smallPaintPixels = qint64(1) << 18;
constexpr int dotsPerMeter = 3780; // 96 dots an inch, as Qt Quick lays text out

// From the map's points, through an op's transform, to the image's pixels.
struct Device {
    QPointF origin;
    double ratio = 1;

    QPointF map(const QTransform& transform, QPointF point) const {
        const QPointF mapped = transform.type() == QTransform::TxNone ? point : transform.map(point);
        return {(mapped.x() - origin.x()) * ratio, (mapped.y() - origin.y()) * ratio};
    }
    QRect rect(const QRectF& bounds) const {
        return QRectF((bounds.left() - origin.x()) * ratio, (bounds.top() - origin.y()) * ratio,
                      bounds.width() * ratio, bounds.height() * ratio)
            .toAlignedRect();
    }
    // How much the transform and the pixel ratio widen a stroke.
    double scale(const QTransform& transform) const { return std::sqrt(std::abs(transform.determinant())) * ratio; }
};

QRgb premultiplied(const QColor& color) { return qPremultiply(color.rgba()); }

// Whether `reach` lies at least partly in the rows of `band`, told before
// working out where (most calls lie in other bands).
bool reachesRows(const QRect& reach, const QRect& band) {
    return reach.top() <= band.bottom() && reach.bottom() >= band.top();
}

// std::llround without the call into the maths library: to the nearest
// whole number, halves away from zero. `value - whole` is exact for every
// double below 2^63 in size.
int64_t roundedHalfAway(double value) {
    const auto whole = static_cast<int64_t>(value);
    const double rest = value - static_cast<double>(whole);
    return whole + (rest >= 0.5) - (rest <= -0.5);
}

// Polygons one after another in one run of points. A call's polygons are
// kept in one from paint to paint and filled again in place: a vector of
// its own for each polygon cost an allocation, made on whichever thread
// prepared the call and freed on the painting thread after the bands.
class PolygonList {
public:
    size_t size() const { return ends_.size(); }
    std::span<const QPointF> operator[](size_t k) const {
        const size_t begin = k == 0 ? 0 : ends_[k - 1];
        return {points_.data() + begin, ends_[k] - begin};
    }
    void clear() {
        points_.clear();
        ends_.clear();
    }
    // A polygon is added point by point, then ended.
    void add(QPointF point) { points_.push_back(point); }
    void endPolygon() { ends_.push_back(points_.size()); }

private:
    std::vector<QPointF> points_;
    std::vector<size_t> ends_; // each polygon's end in points_
};

// Memory a thread prepares calls in, kept across the calls of a run.
struct PrepareScratch {
    std::vector<QPointF> line;    // a stroke's line in pixels
    std::vector<QPointF> normals; // of its edges
};

// A stroke as polygons: a solid closed line as the band between two offset
// outlines; other lines as quads, each piece widened by half the width on
// either side and lengthened by half the width where pieces join (or at a
// square cap) so that corners close. Dashes are in device pixels.
class StrokeBuilder {
public:
    StrokeBuilder(PolygonList& out, std::vector<QPointF>& normals, double width, Qt::PenCapStyle cap,
                  std::vector<double> dashes)
        : out_(out), normals_(normals), half_(width / 2), cap_(cap), dashes_(std::move(dashes)) {}

    void line(const std::vector<QPointF>& points, bool closed) {
        if (points.size() < 2) {
            return;
        }
        if (closed && dashes_.empty()) {
            ring(points);
            return;
        }
        const size_t pieces = closed ? points.size() : points.size() - 1;
        dashIndex_ = 0;
        dashLeft_ = dashes_.empty() ? 0 : dashes_[0];
        for (size_t i = 0; i < pieces; ++i) {
            const bool first = !closed && i == 0;
            const bool last = !closed && i + 1 == pieces;
            piece(points[i], points[(i + 1) % points.size()], first, last);
        }
    }

private:
    // A solid closed line: the band between the outline moved out and moved
    // in by half the width (mitred corners), the inner one turning the other
    // way. Each edge's normal and each corner's miter are worked out once,
    // for both outlines.
    void ring(const std::vector<QPointF>& points) {
        const size_t count = points.size();
        normals_.resize(count);
        for (size_t i = 0; i < count; ++i) {
            normals_[i] = normal(points[(i + 1) % count] - points[i]); // of the edge leaving point i
        }
        // Each corner's offset, kept in place of its edge's normal once
        // both edges' are read: the outer outline, then the inner one backwards.
        const QPointF lastNormal = normals_[count - 1];
        for (size_t i = count; i-- > 0;) {
            normals_[i] = miter(i == 0 ? lastNormal : normals_[i - 1], normals_[i]) * half_;
        }
        for (size_t i = 0; i < count; ++i) {
            out_.add(points[i] + normals_[i]);
        }
        out_.endPolygon();
        for (size_t i = count; i-- > 0;) {
            out_.add(points[i] - normals_[i]);
        }
        out_.endPolygon();
    }

    static QPointF normal(QPointF d) {
        const double length = std::sqrt(QPointF::dotProduct(d, d));
        return length > 1e-9 ? QPointF(-d.y() / length, d.x() / length) : QPointF();
    }

    // Where a corner moves when the edges either side of it (normals a and b)
    // move out by 1, at most 4 out.
    static QPointF miter(QPointF a, QPointF b) {
        const QPointF sum = a + b;
        const double squared = QPointF::dotProduct(sum, sum);
        if (squared < 1e-6) {
            return a.isNull() ? b : a;
        }
        const QPointF corner = sum * (2 / squared);
        constexpr double miterLimit = 4;
        const double length = 2 / std::sqrt(squared); // of corner
        return length > miterLimit ? corner * (miterLimit / length) : corner;
    }

    void piece(QPointF from, QPointF to, bool first, bool last) {
        const QPointF delta = to - from;
        const double length = std::hypot(delta.x(), delta.y());
        if (length < 1e-9) {
            return;
        }
        const QPointF along = delta / length;
        if (dashes_.empty()) {
            const double capped = cap_ == Qt::SquareCap ? half_ : 0;
            quad(from - along * (first ? capped : half_), to + along * (last ? capped : half_), along);
            return;
        }
        // Walks the dash pattern along the piece, carrying it over to the next.
        double at = 0;
        while (at < length) {
            const double step = std::min(dashLeft_, length - at);
            if (dashIndex_ % 2 == 0 && step > 0) {
                const double capped = cap_ == Qt::SquareCap ? half_ : 0;
                quad(from + along * (at - capped), from + along * (at + step + capped), along);
            }
            at += step;
            dashLeft_ -= step;
            if (dashLeft_ <= 1e-9) {
                dashIndex_ = (dashIndex_ + 1) % dashes_.size();
                dashLeft_ = dashes_[dashIndex_];
            }
        }
    }

    void quad(QPointF from, QPointF to, QPointF along) {
        const QPointF across(-along.y() * half_, along.x() * half_);
        for (const QPointF corner : {from - across, to - across, to + across, from + across}) {
            out_.add(corner);
        }
        out_.endPolygon();
    }

    PolygonList& out_;
    std::vector<QPointF>& normals_;
    double half_;
    Qt::PenCapStyle cap_;
    std::vector<double> dashes_;
    size_t dashIndex_ = 0;
    double dashLeft_ = 0;
};

// An op's shape in the image's pixels, worked out once for all the bands it
// reaches: the polygons filled (a stroke's outline for a stroke), and where
// it may draw.
// Kept from paint to paint (see PolygonList).
struct Prepared {
    PolygonList polygons;
    std::vector<std::pair<double, double>> rows; // each polygon's top and bottom
    QRect reach;
    bool withPainter = false; // text, and strokes with round caps
    // A solid stroke with round caps: its outline, which the bands fill.
    std::optional<QPainterPath> strokeOutline;
    // A solid stroke narrower than a pixel: its lines (in `polygons`) are
    // covered as thin lines of this width rather than as outlines.
    float thinWidth = 0;
    bool closed = false;
};

// A copy of `path` that shares no data with it. QPainter fills a path
// through a form it makes on the first fill and keeps in the path's shared
// data, unguarded: the bands on other threads that fill the same path would
// make it side by side and free each other's.
QPainterPath ownCopy(const QPainterPath& path) {
    QPainterPath copy;
    copy.addPath(path);
    copy.setFillRule(path.fillRule());
    return copy;
}

QPainterPath strokedPath(const MapDrawOp& op) {
    QPainterPath path;
    for (const QPolygonF& line : op.polygons) {
        path.addPolygon(line);
        if (op.closed) {
            path.closeSubpath();
        }
    }
    return path;
}

// The outline QPainter::strokePath fills for a solid stroke with round caps
// (in the op's own coordinates), worked out once rather than in every band
// it reaches. QPainter strokes a path through the same stroker, flattening
// the caps' curves to a quarter of a pixel at the painter's scale: the
// larger of the transform's scales along x and y, as Qt measures a
// transform that scales and moves, which is all the map's zoom does. (Its
// dasher also leaves out dashes beyond the band, so a dashed line is still
// stroked band by band.)
QPainterPath strokeOutline(const MapDrawOp& op, const Device& device) {
    const QPainterPath path = strokedPath(op);
    const QTransform& t = op.transform;
    const double scale = device.ratio * (t.type() <= QTransform::TxScale
                                             ? std::max(std::abs(t.m11()), std::abs(t.m22()))
                                             : std::sqrt(std::abs(t.determinant())));
    QPainterPathStroker stroker(op.pen);
    stroker.setCurveThreshold(scale > 0 ? 0.25 / scale : 0.5);
    return stroker.createStroke(path);
}

// Below this width in pixels a solid stroke is covered as thin lines.
constexpr double thinStrokeWidth = 1;

// Prepares the call into `prepared`, in place of the call it held.
void prepare(const MapDrawOp& op, const Device& device, Prepared& prepared, PrepareScratch& scratch) {
    prepared.polygons.clear();
    prepared.rows.clear();
    prepared.withPainter = false;
    prepared.strokeOutline.reset();
    prepared.thinWidth = 0;
    prepared.closed = false;
    prepared.reach = device.rect(op.bounds);
    const auto addMapped = [&](const QPolygonF& polygon) {
        for (const QPointF& point : polygon) {
            prepared.polygons.add(device.map(op.transform, point));
        }
        prepared.polygons.endPolygon();
    };
    switch (op.kind) {
    case MapDrawOp::Kind::fill:
    case MapDrawOp::Kind::stripes:
        for (const QPolygonF& polygon : op.polygons) {
            addMapped(polygon);
        }
        break;
    case MapDrawOp::Kind::stroke: {
        if (op.pen.capStyle() == Qt::RoundCap) {
            prepared.withPainter = true;
            if (op.pen.style() == Qt::SolidLine) {
                prepared.strokeOutline = strokeOutline(op, device);
            }
            break;
        }
        const double scale = device.scale(op.transform);
        const double width = op.pen.widthF() * scale;
        if (op.pen.style() == Qt::SolidLine && width < thinStrokeWidth) {
            prepared.thinWidth = static_cast<float>(width);
            prepared.closed = op.closed;
            for (const QPolygonF& line : op.polygons) {
                addMapped(line);
            }
            break;
        }
        std::vector<double> dashes;
        if (op.pen.style() != Qt::SolidLine) {
            for (qreal dash : op.pen.dashPattern()) {
                dashes.push_back(dash * op.pen.widthF() * scale);
            }
        }
        StrokeBuilder builder(prepared.polygons, scratch.normals, op.pen.widthF() * scale, op.pen.capStyle(),
                              std::move(dashes));
        for (const QPolygonF& line : op.polygons) {
            scratch.line.clear();
            for (const QPointF& point : line) {
                scratch.line.push_back(device.map(op.transform, point));
            }
            builder.line(scratch.line, op.closed);
        }
        break;
    }
    case MapDrawOp::Kind::text:
    case MapDrawOp::Kind::image: prepared.withPainter = true; break;
    }
    for (size_t k = 0; k < prepared.polygons.size(); ++k) {
        const std::span<const QPointF> polygon = prepared.polygons[k];
        const auto [top, bottom] = std::minmax_element(polygon.begin(), polygon.end(),
                                                       [](QPointF a, QPointF b) { return a.y() < b.y(); });
        const double reach = prepared.thinWidth / 2;
        prepared.rows.emplace_back(polygon.empty() ? 0 : top->y() - reach, polygon.empty() ? 0 : bottom->y() + reach);
    }
}

// A linear gradient's shade of a run: each pixel's step at its centre,
// padded beyond the gradient's ends, over it.
struct GradientShade {
    const coverage::GradientSteps& gradient;
    QPointF from;
    double perX; // steps a pixel along x and y
    double perY;
    // In 1/65536 of a step, so that a pixel's step is an addition away from its neighbour's.
    static constexpr double unit = 65536;
    int64_t perPixel = static_cast<int64_t>(std::llround(perX * unit));

    void operator()(QRgb* run, int x, int count, int y, uint32_t amount) const {
        const std::array<QRgb, 257>& steps = gradient.table;
        const double first = (x + 0.5 - from.x()) * perX + (y + 0.5 - from.y()) * perY;
        auto at = roundedHalfAway(std::clamp(first, -1e9, 1e9) * unit) + int64_t(unit / 2);
        auto colorAt = [&] {
            const int64_t step = std::clamp<int64_t>(at >> 16, 0, 256);
            at += perPixel;
            return steps[static_cast<size_t>(step)];
        };
        // Each pixel's colour over it, a stretch at a time.
        std::array<QRgb, 64> colors;
        if (amount < 256 && count < 8) {
            for (int i = 0; i < count; ++i) {
                run[i] = coverage::over(coverage::scaled(colorAt(), amount), run[i]);
            }
            return;
        }
        if (amount < 256) {
            // A tile's first and last rows, covered in part all along.
            for (int done = 0; done < count;) {
                const int stretch = std::min(count - done, static_cast<int>(colors.size()));
                for (int i = 0; i < stretch; ++i) {
                    colors[static_cast<size_t>(i)] = coverage::scaled(colorAt(), amount);
                }
                coverage::overRun(run + done, colors.data(), stretch);
                done += stretch;
            }
            return;
        }
        // Covered whole. Along most runs the steps stay within the
        // gradient's ends (a tile's runs always do), none to clamp.
        const int64_t last = at + int64_t(count - 1) * perPixel;
        if (std::min(at, last) >= 0 && std::max(at, last) < (int64_t(steps.size()) << 16)) {
            coverage::overSteps(run, count, gradient, at, perPixel);
            return;
        }
        for (int done = 0; done < count;) {
            const int stretch = std::min(count - done, static_cast<int>(colors.size()));
            std::generate_n(colors.begin(), stretch, colorAt);
            coverage::overRun(run + done, colors.data(), stretch);
            done += stretch;
        }
    }
};

#if defined(__x86_64__)
#define DUSTMERE_WALK_CLONES [[gnu::target_clones("avx2", "default"), gnu::flatten]]
#else
#define DUSTMERE_WALK_CLONES [[gnu::flatten]]
#endif

// The walk along the rows with its runs' shade, built whole for each
// processor as the raster's blend of one colour is.
DUSTMERE_WALK_CLONES void blendGradient(CoverageRaster& raster, const CoverageRaster::Pixels& pixels,
                                        const GradientShade& shade) {
    raster.blend(pixels, shade);
}

// A colour over transparent pixels is the colour itself: stored rather
// than blended.
DUSTMERE_WALK_CLONES void storeColor(CoverageRaster& raster, const CoverageRaster::Pixels& pixels, QRgb color) {
    raster.blend(pixels, [color](QRgb* run, int, int count, int, uint32_t amount) {
        std::fill_n(run, count, amount >= 256 ? color : coverage::scaled(color, amount));
    });
}

// One band of rows: its own raster, and a painter for text made when first needed.
class Band {
public:
    // `cleared`: the band's pixels are all transparent to begin with.
    Band(CoverageRaster& raster, MapLabelCache& labels, LabelGlyphs& glyphs, CoverageRaster::Pixels pixels,
         QImage::Format format, QRect rows, Device device, bool cleared)
        : rows_(rows), device_(device), pixels_(pixels), format_(format), raster_(raster), labels_(labels),
          glyphs_(glyphs), tracksCleared_(cleared) {}

    // The caller passes over the calls that lie in other bands.
    void run(const MapDrawOp& op, const Prepared& prepared) {
        const QRect clip = prepared.reach.intersected(rows_);
        if (clip.isEmpty()) {
            return;
        }
        const bool onCleared = paintsOnCleared(clip);
        if (prepared.withPainter) {
            switch (op.kind) {
            case MapDrawOp::Kind::text:
                // Within the painter's clip, which a line too long for its box may fill beyond the call's reach.
                drawnIn(device_.rect(op.transform.mapRect(op.text.clip)).adjusted(-1, 0, 1, 0));
                text(op);
                break;
            case MapDrawOp::Kind::image:
                drawnIn(clip.adjusted(-1, 0, 1, 0));
                image(op, clip);
                break;
            default:
                drawnIn(clip.adjusted(-1, 0, 1, 0));
                strokeWithPainter(op, prepared);
                break;
            }
            return;
        }
        drawnIn(clip); // the raster covers no pixel beyond its clip
        raster_.begin(clip);
        for (size_t i = 0; i < prepared.polygons.size(); ++i) {
            // Only the polygons of a joined call that reach these rows.
            if (!(prepared.rows[i].second > clip.top() && prepared.rows[i].first < clip.bottom() + 1)) {
                continue;
            }
            const std::span<const QPointF> points = prepared.polygons[i];
            if (prepared.thinWidth <= 0) {
                raster_.addPolygon(points);
                continue;
            }
            const size_t pieces = prepared.closed ? points.size() : points.size() - 1;
            for (size_t piece = 0; points.size() >= 2 && piece < pieces; ++piece) {
                raster_.addThinLine(points[piece], points[(piece + 1) % points.size()], prepared.thinWidth);
            }
        }
        switch (op.kind) {
        case MapDrawOp::Kind::fill: fill(op, onCleared); break;
        case MapDrawOp::Kind::stroke: raster_.blend(pixels_, op.premultiplied); break;
        case MapDrawOp::Kind::stripes: stripes(op); break;
        case MapDrawOp::Kind::text:
        case MapDrawOp::Kind::image: break;
        }
    }

    // The columns left of these and right of them were left as they were.
    int drawnLeft() const { return drawnLeft_; }
    int drawnRight() const { return drawnRight_; }

private:
    void drawnIn(const QRect& area) {
        drawnLeft_ = std::max(rows_.left(), std::min(drawnLeft_, area.left()));
        drawnRight_ = std::min(rows_.right(), std::max(drawnRight_, area.right()));
    }

    // Whether nothing this band painted before reaches `clip`'s columns,
    // which are then counted as painted (in all the band's rows). A
    // treemap's tiles lie inside their parents, so the painted columns stay
    // a few spans: the outermost tiles', side by side on the cleared layer.
    bool paintsOnCleared(const QRect& clip) {
        if (!tracksCleared_) {
            return false;
        }
        // The first span ending at or right of the clip's left.
        auto at = std::lower_bound(paintedColumns_.begin(), paintedColumns_.end(), clip.left(),
                                   [](const std::pair<int, int>& span, int x) { return span.second < x; });
        const bool cleared = at == paintedColumns_.end() || at->first > clip.right();
        if (cleared) {
            if (paintedColumns_.size() == mostPaintedSpans) {
                tracksCleared_ = false; // so many shapes side by side: not worth following
                return false;
            }
            paintedColumns_.insert(at, {clip.left(), clip.right()});
            return true;
        }
        // Merged with every span it reaches.
        auto last = at;
        while (last != paintedColumns_.end() && last->first <= clip.right()) {
            ++last;
        }
        const std::pair<int, int> merged{std::min(at->first, clip.left()),
                                         std::max(std::prev(last)->second, clip.right())};
        *at = merged;
        paintedColumns_.erase(std::next(at), last);
        return false;
    }

    void fill(const MapDrawOp& op, bool onCleared) {
        if (op.ringShade) {
            ringFill(op, *op.ringShade);
            return;
        }
        if (!op.gradient && onCleared) {
            // A colour over transparent pixels is the colour itself: stored
            // rather than blended (the translucent tiles cover whole screens).
            storeColor(raster_, pixels_, op.premultiplied);
            return;
        }
        if (!op.gradient) {
            raster_.blend(pixels_, op.premultiplied);
            return;
        }
        // A linear gradient padded beyond its ends.
        const QPointF from = device_.map(op.transform, op.gradient->from);
        const QPointF to = device_.map(op.transform, op.gradient->to);
        const QPointF axis = to - from;
        const double axisLength = QPointF::dotProduct(axis, axis);
        // The colours at either end, premultiplied after the op's opacity, and
        // a table of the steps between them.
        QColor first = op.gradient->start.toRgb();
        QColor second = op.gradient->end.toRgb();
        first.setAlphaF(static_cast<float>(first.alphaF() * op.opacity));
        second.setAlphaF(static_cast<float>(second.alphaF() * op.opacity));
        const coverage::GradientSteps gradient(premultiplied(first), premultiplied(second));
        // Along a row the step moves by the same amount from pixel to pixel.
        const double perX = axisLength > 0 ? axis.x() / axisLength * 256 : 0;
        const double perY = axisLength > 0 ? axis.y() / axisLength * 256 : 0;
        blendGradient(raster_, pixels_, GradientShade{gradient, from, perX, perY});
    }

    // Each pixel's colour read from the shade's tables at its centre's angle
    // and, across the zones, in proportion to the part of a pixel's height
    // around its distance that lies in each.
    void ringFill(const MapDrawOp& op, const MapRingShade& shade) {
        const QTransform toDevice = op.transform * QTransform::fromTranslate(-device_.origin.x(), -device_.origin.y()) *
                                    QTransform::fromScale(device_.ratio, device_.ratio);
        bool invertible = false;
        const QTransform toMap = toDevice.inverted(&invertible);
        if (!invertible || !isWholeRingShade(shade)) {
            raster_.blend(pixels_, [](QRgb*, int, int, int, uint32_t) {});
            return;
        }
        const auto opacity = static_cast<uint32_t>(std::clamp(op.opacity, 0.0, 1.0) * 256 + 0.5);
        blendRingShade(raster_, pixels_, shade, toMap, 1 / device_.scale(op.transform), opacity);
    }

    // Stripes lie on the lines x + y = left + top + k · spacing of their lattice.
    void stripes(const MapDrawOp& op) {
        const QPointF corner = device_.map(op.transform, op.lattice.topLeft());
        const double scale = device_.scale(op.transform);
        const double spacing = op.spacing * scale;
        const double halfWidth = op.width * scale / 2;
        const double phase = corner.x() + corner.y();
        const QRgb color = op.premultiplied;
        raster_.blend(pixels_, coverage::perPixel([&](int x, int y) {
            double offset = std::fmod(x + y + 1.0 - phase, spacing);
            if (offset < 0) {
                offset += spacing;
            }
            const double distance = std::min(offset, spacing - offset) / std::numbers::sqrt2;
            const double line = std::clamp(halfWidth + 0.5 - distance, 0.0, 1.0);
            return coverage::scaled(color, static_cast<uint32_t>(line * 256 + 0.5));
        }));
    }

    QPainter& painter() {
        if (!painter_) {
            view_ = QImage(pixels_.bits + pixels_.bytesPerLine * rows_.top(), rows_.width(), rows_.height(),
                           pixels_.bytesPerLine, format_);
            // QPainter takes a device pixel ratio below 1 as 1: a layer painted
            // at less than one pixel a point is scaled by the transform instead.
            view_.setDevicePixelRatio(std::max(device_.ratio, 1.0));
            view_.setDotsPerMeterX(dotsPerMeter);
            view_.setDotsPerMeterY(dotsPerMeter);
            painter_ = std::make_unique<QPainter>(&view_);
            painter_->setRenderHint(QPainter::Antialiasing);
            painter_->setRenderHint(QPainter::TextAntialiasing);
            // A font of its own: every glyph run drawn copies the painter's
            // font, and the one it starts with shares the application
            // font's data, whose count the bands on every thread would write.
            painter_->setFont(QFont(painter_->font().families()));
        }
        return *painter_;
    }

    // The painter's transform and clip for an op, set only where they
    // differ from the last op's: the painter keeps them from op to op (it
    // saves and restores none), as each change makes its engine work out
    // the pen, or a clip, again for the next drawing. `clip`, in the op's
    // points: none for no clip.
    QPainter& placed(const MapDrawOp& op, const QRectF* clip = nullptr) {
        QPainter& on = painter();
        if (!placedFor_ || *placedFor_ != op.transform) {
            QTransform toBand;
            toBand.translate(-device_.origin.x(), -device_.origin.y() - rows_.top() / device_.ratio);
            if (device_.ratio < 1) {
                toBand *= QTransform::fromScale(device_.ratio, device_.ratio);
            }
            on.setTransform(op.transform * toBand);
            placedFor_ = op.transform;
            clippedTo_.reset(); // set through another transform
        }
        if (!clip) {
            if (on.hasClipping()) {
                on.setClipping(false);
            }
            clippedTo_.reset();
        } else if (!clippedTo_ || !sameRect(*clippedTo_, *clip)) {
            on.setClipRect(*clip);
            clippedTo_ = *clip;
        }
        return on;
    }

    static bool sameRect(const QRectF& a, const QRectF& b) {
        return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
    }

    void strokeWithPainter(const MapDrawOp& op, const Prepared& prepared) {
        QPainter& on = placed(op);
        if (prepared.strokeOutline) {
            on.fillPath(ownCopy(*prepared.strokeOutline), op.paint());
            return;
        }
        QPen pen = op.pen;
        pen.setColor(op.paint());
        on.strokePath(strokedPath(op), pen);
    }

    // The label's line is looked up (or shaped) only here, where a band
    // draws it: a paint whose bands are as they were draws none.
    void text(const MapDrawOp& op) {
        const ShapedLabel* const label = labels_.shaped(op.text);
        QPainter& on = placed(op, &op.text.clip);
        on.setPen(op.paint());
        if (label) {
            const QRawFont& face = faceOf(op.text.font);
            if (label->shapedIn(face)) {
                const QPointF origin = label->origin(op.text.box.topLeft());
                const LabelGlyphs::Target target{pixels_.bits + pixels_.bytesPerLine * rows_.top(),
                                                 pixels_.bytesPerLine, rows_.size()};
                if (format_ == QImage::Format_ARGB32_Premultiplied &&
                    glyphs_.draw(op.text.font, face, on.deviceTransform(), label->glyphs, label->positions,
                                 origin, on.pen().color(), op.text.clip, target)) {
                    return;
                }
                // The label's glyphs read in place: copies of its lists would
                // count references on them from every band, on every thread, that draws it.
                QGlyphRun run;
                run.setRawFont(face);
                run.setRawData(label->glyphs.constData(), label->positions.constData(),
                               static_cast<int>(label->glyphs.size()));
                on.drawGlyphRun(origin, run);
                return;
            }
        }
        on.setFont(op.text.font);
        if (op.text.centred) {
            const QString shown =
                QFontMetricsF(op.text.font).elidedText(op.text.text, Qt::ElideRight, op.text.box.width());
            on.drawText(op.text.box, Qt::AlignCenter | Qt::TextSingleLine, shown);
        } else {
            on.drawText(op.text.box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, op.text.text);
        }
    }

    // The font's own face on this thread, as the band's painter resolves
    // it: a face's glyph caches belong to the thread that made it.
    const QRawFont& faceOf(const QFont& font) {
        for (const auto& [known, face] : faces_) {
            if (known == font) {
                return face;
            }
        }
        painter();
        return faces_.emplace_back(font, QRawFont::fromFont(QFont(font, &view_))).second;
    }

    // A picture painted at this resolution is blended pixel for pixel;
    // another one goes through QPainter, scaled.
    void image(const MapDrawOp& op, const QRect& clip) {
        const QPointF topLeft = device_.map(op.transform, op.imageRect.topLeft());
        const QPointF size = device_.map(op.transform, op.imageRect.bottomRight()) - topLeft;
        const QPoint origin = topLeft.toPoint();
        const bool pixelForPixel = std::abs(size.x() - op.image.width()) < 0.01 &&
                                   std::abs(size.y() - op.image.height()) < 0.01 &&
                                   (topLeft - QPointF(origin)).manhattanLength() < 0.01 &&
                                   op.image.format() == QImage::Format_ARGB32_Premultiplied;
        if (!pixelForPixel) {
            QPainter& on = placed(op);
            on.save();
            on.setOpacity(op.opacity);
            on.drawImage(op.imageRect, op.image);
            on.restore();
            return;
        }
        const QRect area = clip.intersected(QRect(origin, op.image.size()));
        const auto amount = static_cast<uint32_t>(std::clamp(op.opacity, 0.0, 1.0) * 256 + 0.5);
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const auto* source = reinterpret_cast<const QRgb*>(op.image.constScanLine(y - origin.y())) - origin.x();
            QRgb* target = pixels_.row(y);
            for (int x = area.left(); x <= area.right(); ++x) {
                if (source[x] != 0) {
                    target[x] = coverage::over(coverage::scaled(source[x], amount), target[x]);
                }
            }
        }
    }

    QRect rows_;
    Device device_;
    CoverageRaster::Pixels pixels_;
    QImage::Format format_;
    CoverageRaster& raster_; // left with no coverage after each op
    MapLabelCache& labels_;
    LabelGlyphs& glyphs_;
    QImage view_;
    std::unique_ptr<QPainter> painter_;
    std::optional<QTransform> placedFor_; // the last op's transform the painter is set for
    std::optional<QRectF> clippedTo_;     // the painter's clip, set for that transform
    std::vector<std::pair<QFont, QRawFont>> faces_;
    bool tracksCleared_;
    int drawnLeft_ = std::numeric_limits<int>::max();
    int drawnRight_ = std::numeric_limits<int>::min();
    // Painted columns of the band, first to last, sorted and apart.
    std::vector<std::pair<int, int>> paintedColumns_;
    static constexpr size_t mostPaintedSpans = 64;
};

} // namespace

struct Workspace::Rasters {
    tbb::enumerable_thread_specific<CoverageRaster> byThread;
    std::shared_ptr<GlyphVerdicts> glyphVerdicts = std::make_shared<GlyphVerdicts>();
    tbb::enumerable_thread_specific<LabelGlyphs> glyphsByThread{[verdicts = glyphVerdicts] {
        return LabelGlyphs(verdicts);
    }};
    uint64_t paints = 0;
    // The platform's gamma for text, read where it can be: on the application's thread.
    double textGamma = 0;
    std::vector<Prepared> prepared; // a paint's calls, by the paint's threads
    MapLabelCache labels;
    MapTextWidths textWidths;
    std::optional<MapFonts> fonts;
    // The painting thread and one worker; or the painting thread alone.
    tbb::task_arena two{2, 1};
    tbb::task_arena alone{1, 1};
};

namespace {

// The workers draw text, which keeps Qt's per-thread font data: they end as
// the application object goes (its destructor runs the post routines first),
// while that data can still be freed, rather than at the process's end after
// it. Work still running elsewhere keeps them, and the process ends as before.
void endWorkersWithTheApplication() {
    [[maybe_unused]] static const bool registered = [] {
        qAddPostRoutine([] {
            tbb::task_scheduler_handle workers{tbb::attach{}};
            tbb::finalize(workers, std::nothrow);
        });
        return true;
    }();
}

} // namespace

Workspace::Workspace() : rasters_(std::make_unique<Rasters>()) {
    endWorkersWithTheApplication();
    if (qGuiApp && QThread::currentThread() == qGuiApp->thread()) {
        rasters_->textGamma = QGuiApplication::styleHints()->fontSmoothingGamma();
    }
}

Workspace::~Workspace() = default;

MapLabelCache& Workspace::labels() { return rasters_->labels; }

MapTextWidths& Workspace::textWidths() { return rasters_->textWidths; }

const MapFonts& Workspace::fonts() {
    std::optional<MapFonts>& fonts = rasters_->fonts;
    if (!fonts || !fonts->current()) {
        fonts.emplace();
    }
    return *fonts;
}

void Workspace::run(Share share, const std::function<void()>& paint) {
    switch (share) {
    case Share::all: paint(); break;
    case Share::two: rasters_->two.execute(paint); break;
    case Share::alone: {
        struct During {
            bool& alone;
            explicit During(bool& flag) : alone(flag) { alone = true; }
            ~During() { alone = false; }
        } const during{alone_};
        rasters_->alone.execute(paint);
        break;
    }
    }
}

void paint(const MapDrawList& list, QImage& image, QPointF origin, double pixelRatio) {
    Workspace workspace;
    paint(list, image, origin, pixelRatio, workspace);
}

namespace {

// What a repaint starts from.
struct Earlier {
    const BandPrints& image; // of the image painted over
    const QImage& shown;
    const BandPrints& shownPrints; // empty when `shown` cannot be copied
};

size_t hashRect(const QRectF& rect, size_t seed) {
    return qHashMulti(seed, rect.x(), rect.y(), rect.width(), rect.height());
}

size_t hashColor(const QColor& color, size_t seed) { return qHashMulti(seed, quint64(color.rgba64()), color.isValid()); }

// Everything about a call that shows in the pixels it paints but its
// polygons, which are told apart band by band, as prepared.
size_t printOf(const MapDrawOp& op, const Prepared& prepared) {
    size_t print = qHashMulti(0, int(op.kind), int(op.mark), op.closed, op.opacity, op.spacing, op.width);
    print = hashColor(op.color, print);
    if (prepared.withPainter) {
        for (const QPolygonF& polygon : op.polygons) {
            print = qHashBits(polygon.constData(), static_cast<size_t>(polygon.size()) * sizeof(QPointF), print);
            print = qHash(polygon.size(), print);
        }
        // A painter draws within the call's bounds; a polygon's coverage lies within them anyway.
        print = hashRect(op.bounds, print);
    }
    if (op.ringShade) {
        const MapRingShade& shade = *op.ringShade;
        print = qHashMulti(print, shade.center.x(), shade.center.y(), shade.firstAngle, shade.step);
        print = qHashRange(shade.radii.begin(), shade.radii.end(), print);
        for (const std::vector<QRgb>* table : {&shade.beyond, &shade.rim}) {
            print = qHashBits(table->data(), table->size() * sizeof(QRgb), print);
        }
        print = qHashBits(shade.middle.data(), shade.middle.size() * sizeof(MapRingShade::MiddleEntry), print);
    }
    if (op.gradient) {
        print = qHashMulti(print, op.gradient->from.x(), op.gradient->from.y(), op.gradient->to.x(),
                           op.gradient->to.y());
        print = hashColor(op.gradient->end, hashColor(op.gradient->start, print));
    }
    if (op.kind == MapDrawOp::Kind::stroke) {
        const QPen& pen = op.pen;
        print = qHashMulti(print, pen.widthF(), int(pen.style()), int(pen.capStyle()), int(pen.joinStyle()),
                           pen.miterLimit(), pen.dashOffset());
        const QList<qreal> dashes = pen.style() == Qt::SolidLine ? QList<qreal>() : pen.dashPattern();
        print = qHashRange(dashes.begin(), dashes.end(), print);
    }
    if (op.kind == MapDrawOp::Kind::stripes) {
        print = hashRect(op.lattice, print);
    }
    if (op.kind == MapDrawOp::Kind::text) {
        // The text with the print as its seed: Qt hashes a string without one the slow way.
        print = qHashMulti(qHash(op.text.text, print | 1), op.text.font, op.text.centred);
        print = hashColor(op.text.color, hashRect(op.text.clip, hashRect(op.text.box, print)));
    }
    if (op.kind == MapDrawOp::Kind::image) {
        print = hashRect(op.imageRect, qHash(op.image.cacheKey(), print));
    }
    const QTransform& t = op.transform;
    return qHashMulti(print, t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33(),
                      prepared.thinWidth);
}

// The calls of a paint, each prepared once, by whichever band needs it
// first: the bands share one parallel loop, with no pass over the calls
// (and wait for its slowest) before it. A band that needs a call another
// thread is preparing prepares those after it meanwhile, so the threads
// prepare the calls side by side in order, as the bands paint them.
class SharedPreparation {
public:
    // `prepared`: the memory the calls of earlier paints were prepared in.
    SharedPreparation(const std::vector<MapDrawOp>& ops, const Device& device, bool withPrints,
                      std::vector<Prepared>& prepared)
        : ops_(ops), device_(device), prepared_(prepared), prints_(withPrints ? ops.size() : 0),
          runOf_(ops.size()), reach_(ops.size()) {
        if (prepared_.size() < ops.size()) {
            prepared_.resize(ops.size());
        }
        // Calls are taken in runs of about equal work (their points, a
        // call's own costs as a few): a thread prepares a run of neighbours,
        // not every sixth call, which would share their memory with the
        // other threads' calls and cost more in passing it around than in
        // preparing; a call of many points (a morph's edges) is a run alone.
        constexpr qsizetype runWork = 4096;
        constexpr qsizetype callWork = 16;
        qsizetype work = 0;
        starts_.push_back(0);
        for (size_t i = 0; i < ops.size(); ++i) {
            for (const QPolygonF& polygon : ops[i].polygons) {
                work += polygon.size();
            }
            work += callWork;
            reach_[i] = device.rect(ops[i].bounds);
            if (ops[i].kind == MapDrawOp::Kind::stroke && ops[i].pen.capStyle() == Qt::RoundCap) {
                painterFills_.push_back(i);
            }
            runOf_[i] = static_cast<uint32_t>(starts_.size() - 1);
            if (work >= runWork && i + 1 < ops.size()) {
                starts_.push_back(i + 1);
                work = 0;
            }
        }
        starts_.push_back(ops.size());
        ready_ = std::make_unique<std::atomic<uint32_t>[]>(starts_.size() - 1);
    }

    size_t size() const { return ops_.size(); }
    // Whether a call that fills through QPainter (a stroke with round caps)
    // may paint in the band of `rows`.
    bool painterFillReaches(const QRect& rows) const {
        return std::any_of(painterFills_.begin(), painterFills_.end(),
                           [&](size_t i) { return reaches(i, rows); });
    }

    // Whether call i may paint in the band of `rows`, known before it is
    // prepared (as prepared, its reach): a band passes over the calls that
    // lie in other bands without waiting for them.
    bool reaches(size_t i, const QRect& rows) const { return reachesRows(reach_[i], rows); }

    const Prepared& at(size_t i) {
        std::atomic<uint32_t>& ready = ready_[runOf_[i]];
        while (ready.load(std::memory_order_acquire) == 0) {
            if (!prepareNext()) {
                // Another thread has it in hand, most often nearly done: a
                // microsecond's look before sleeping spares the calls into
                // the system that sleeping and waking cost.
                for (int look = 0; look < 64 && ready.load(std::memory_order_acquire) == 0; ++look) {
                    pauseBriefly();
                }
                if (ready.load(std::memory_order_acquire) != 0) {
                    break;
                }
                waiting_.fetch_add(1);
                sleepWhile(ready, 0); // as the count, in one order with the flag and the count below
                waiting_.fetch_sub(1);
            }
        }
        return prepared_[i];
    }

    // The print of call i, once `at(i)` has returned.
    size_t print(size_t i) const { return prints_[i]; }

private:
    // Prepares the first run no thread has taken; false once all are taken.
    bool prepareNext() {
        const size_t run = next_.fetch_add(1, std::memory_order_relaxed);
        if (run + 1 >= starts_.size()) {
            return false;
        }
        // Marked ready even when preparing throws, so that no band waits for
        // it: the paint ends with the exception, and its pixels are not used.
        struct Ready {
            std::atomic<uint32_t>& flag;
            const std::atomic<int>& waiting;
            ~Ready() {
                flag.store(1);
                // Telling waiters costs a write all threads share: only when there are any.
                if (waiting.load() > 0) {
                    wakeSleepers(flag);
                }
            }
        } ready{ready_[run], waiting_};
        PrepareScratch scratch;
        for (size_t i = starts_[run]; i < starts_[run + 1]; ++i) {
            prepare(ops_[i], device_, prepared_[i], scratch);
            if (!prints_.empty()) {
                prints_[i] = printOf(ops_[i], prepared_[i]);
            }
        }
        return true;
    }

    const std::vector<MapDrawOp>& ops_;
    Device device_;
    std::vector<Prepared>& prepared_;
    std::vector<size_t> prints_;
    std::vector<size_t> starts_;   // each run's first call, and the calls' end
    std::vector<uint32_t> runOf_; // each call's run
    std::vector<QRect> reach_;     // each call's
    std::vector<size_t> painterFills_; // the calls that fill through QPainter
    std::unique_ptr<std::atomic<uint32_t>[]> ready_; // each run's: 1 once prepared
    std::atomic<size_t> next_{0};
    std::atomic<int> waiting_{0};
};

// A band's print: the calls that paint in it, and of their polygons those
// it covers. A call split in two, or a shape added elsewhere in a joined
// call, changes only the prints of the bands where it shows.
size_t bandPrint(SharedPreparation& calls, const QRect& rows, size_t seed) {
    size_t print = seed;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (!calls.reaches(i, rows)) {
            continue;
        }
        const Prepared& prepared = calls.at(i);
        const QRect clip = prepared.reach.intersected(rows);
        if (clip.isEmpty()) {
            continue;
        }
        if (prepared.withPainter) {
            print = qHash(calls.print(i), print);
            continue;
        }
        bool paints = false;
        for (size_t k = 0; k < prepared.polygons.size(); ++k) {
            // As the band tells which polygons reach it.
            if (prepared.rows[k].second > clip.top() && prepared.rows[k].first < clip.bottom() + 1) {
                if (!paints) {
                    print = qHash(calls.print(i), print);
                    paints = true;
                }
                const std::span<const QPointF> polygon = prepared.polygons[k];
                print = qHashBits(polygon.data(), polygon.size() * sizeof(QPointF), qHash(polygon.size(), print));
            }
        }
    }
    return print;
}

// One parallel loop a paint at most, over its bands: each prepares the
// calls it needs (with the others), works out its print, and paints. A loop
// costs more than its work: the threads are woken for it.
BandPrints paintBands(const MapDrawList& list, QImage& image, QPointF origin, double pixelRatio,
                      Workspace& workspace, const Earlier* earlier) {
    if (image.isNull() || workspace.stopped()) {
        return {};
    }
    // The bands write into the pixels directly; taken once, before the threads start.
    const CoverageRaster::Pixels pixels{image.bits(), image.bytesPerLine()};
    const Device device{origin, pixelRatio};
    const std::vector<MapDrawOp>& ops = list.ops();
    SharedPreparation calls(ops, device, earlier != nullptr, workspace.rasters().prepared);
    const int bands = (image.height() + bandRows - 1) / bandRows;
    const uint64_t paint = ++workspace.rasters().paints;
    auto rowsOf = [&](int index) {
        return QRect(0, index * bandRows, image.width(), std::min(bandRows, image.height() - index * bandRows));
    };
    // A band left unpainted (the paint stopped) may hold anything.
    BandPrints prints(earlier ? static_cast<size_t>(bands) : 0, BandPrint{0, 0, image.width() - 1});
    auto paintBand = [&](int index) {
        if (workspace.stopped()) {
            return;
        }
        const QRect rows = rowsOf(index);
        const auto at = static_cast<size_t>(index);
        size_t print = 0;
        if (earlier) {
            print = bandPrint(calls, rows,
                              qHashMulti(0, image.width(), image.height(), rows.top(), origin.x(), origin.y(),
                                         pixelRatio));
            const bool known = at < earlier->image.size();
            if (known && earlier->image[at].calls == print) {
                prints[at] = earlier->image[at];
                return; // as it is
            }
            if (at < earlier->shownPrints.size() && earlier->shownPrints[at].calls == print) {
                const auto bytes = static_cast<size_t>(image.bytesPerLine());
                for (int y = rows.top(); y <= rows.bottom(); ++y) {
                    std::memcpy(pixels.row(y), earlier->shown.constScanLine(y), bytes);
                }
                prints[at] = earlier->shownPrints[at];
                return;
            }
            // Only the columns painted before: beyond them the band is transparent still.
            const int left = known ? std::max(earlier->image[at].left, 0) : 0;
            const int right = known ? std::min(earlier->image[at].right, rows.right()) : rows.right();
            if (left <= right) {
                const auto bytes = static_cast<size_t>(right - left + 1) * sizeof(QRgb);
                for (int y = rows.top(); y <= rows.bottom(); ++y) {
                    std::memset(pixels.row(y) + left, 0, bytes);
                }
            }
        }
        // A band runs to its end on one thread, which takes no other band meanwhile.
        LabelGlyphs& glyphs = workspace.rasters().glyphsByThread.local();
        glyphs.beginPaint(paint, workspace.rasters().textGamma);
        Band band(workspace.rasters().byThread.local(), workspace.rasters().labels, glyphs, pixels,
                  image.format(), rows, device, earlier != nullptr);
        for (size_t i = 0; i < ops.size(); ++i) {
            if (calls.reaches(i, rows)) {
                band.run(ops[i], calls.at(i));
            }
        }
        if (earlier) {
            prints[at] = {print, band.drawnLeft(), band.drawnRight()};
        }
    };
    if (qint64(image.width()) * image.height() <= smallPaintPixels) {
        for (int index = 0; index < bands; ++index) {
            paintBand(index);
        }
    } else {
        // A band at a time: they differ in their work several times over.
        // Those that fill through QPainter first, which only the paint threads take.
        std::vector<int> order;
        order.reserve(static_cast<size_t>(bands));
        for (int index = 0; index < bands; ++index) {
            if (calls.painterFillReaches(rowsOf(index))) {
                order.push_back(index);
            }
        }
        const auto painterBands = static_cast<int>(order.size());
        for (int index = 0; index < bands; ++index) {
            if (!calls.painterFillReaches(rowsOf(index))) {
                order.push_back(index);
            }
        }
        forEachOnPaintThreadsPaintersFirst(bands, painterBands,
                                           [&](int at) { paintBand(order[static_cast<size_t>(at)]); });
    }
    workspace.rasters().labels.endPaint();
    return prints;
}

// The bands, on a paint thread when the paint keeps to one thread.
BandPrints paintPixels(const MapDrawList& list, QImage& image, QPointF origin, double pixelRatio,
                       Workspace& workspace, const Earlier* earlier) {
    if (!workspace.alone()) {
        return paintBands(list, image, origin, pixelRatio, workspace, earlier);
    }
    BandPrints prints;
    onPaintThread([&] { prints = paintBands(list, image, origin, pixelRatio, workspace, earlier); });
    return prints;
}

} // namespace

void paint(const MapDrawList& list, QImage& image, QPointF origin, double pixelRatio, Workspace& workspace) {
    paintPixels(list, image, origin, pixelRatio, workspace, nullptr);
}

Painted repaint(const MapDrawList& list, Painted into, const Painted& shown, QSize pixels, QPointF origin,
                double pixelRatio, Workspace& workspace) {
    if (into.image.size() != pixels || into.image.format() != QImage::Format_ARGB32_Premultiplied ||
        !into.image.isDetached()) {
        into = {QImage(pixels, QImage::Format_ARGB32_Premultiplied), {}};
    }
    if (into.image.isNull()) {
        return {};
    }
    into.image.setDevicePixelRatio(pixelRatio);
    const bool canCopy = shown.image.size() == pixels && shown.image.format() == into.image.format();
    const BandPrints none;
    const Earlier earlier{into.prints, shown.image, canCopy ? shown.prints : none};
    BandPrints prints = paintPixels(list, into.image, origin, pixelRatio, workspace, &earlier);
    return {std::move(into.image), std::move(prints)};
}

} // namespace dustmere::app::MapRasterizer
