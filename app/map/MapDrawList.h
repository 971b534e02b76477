#pragma once

#include "map/MapOutline.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace dustmere::app {

// What a drawing call of the map stands for. The renderer names every call,
// so that a recording of a frame says what was drawn, not only where.
enum class MapMark {
    tileFill,          // a tile's gradient, or the flat fill of a tile that nests children
    segmentFill,
    heat,              // the growth tint over a shape
    ratingSafe,        // the green ring of a safe item
    ratingRegenerates, // the fainter ring of an item that rebuilds itself
    riskyStripes,
    virtualStripes,
    virtualOutline,    // the dashed edge of the hidden-space item
    collectedOutline,  // the dashed green edge of an item in the Collector
    hairline,
    emphasis,          // the hovered or highlighted shape
    label,             // a shape's name
    sizeLabel,         // the size under a tile's name, or after a header's
    hubDisc,
    hubEdge,
    volumeTrack,
    volumeFree,
    volumeCollected,   // what sweeping the Collector would free
    focusShadow,
    focusRing,
    sweepTrail,
    sweepLine,
    morphShape,
    morphEdge,
    segmentStrip,      // segments too narrow to draw one by one, as one strip
};

// One line of text: drawn at the top-left of `box` (or centred in it), cut at
// the edges of `clip`.
struct MapText {
    QString text;
    QRectF box;
    QRectF clip;
    QFont font;
    QColor color;
    bool centred = false; // centred and shortened with "…" to the box's width
};

// A fill that fades linearly between two colours from one point to another.
struct MapGradient {
    QPointF from;
    QPointF to;
    QColor start;
    QColor end;
};

// A fill whose colour follows the angle around a centre (clockwise from
// twelve o'clock), read from tables of premultiplied colours on one grid of
// angles, entry k at `firstAngle` + k · `step`, between entries in
// proportion. The distance from the centre picks the table, zone by zone
// outwards from radii[0] to radii[5]: `beyond`, `rim`, `middle` (from
// radii[2] to radii[3]: each entry holds the colour at either end, and
// between them each in proportion), `rim` again, `beyond` again. A pixel
// across two zones takes each in proportion.
struct MapRingShade {
    // The middle's colours at one angle, at its inner and its outer end:
    // side by side, as a pixel reads both, and the next angle's after them.
    using MiddleEntry = std::array<QRgb, 2>;

    QPointF center;
    double firstAngle = 0;
    double step = 1;
    std::array<double, 6> radii{};
    std::vector<QRgb> beyond, rim;
    std::vector<MiddleEntry> middle;
};

// One drawing call of a frame, with everything the rasterizer needs.
struct MapDrawOp {
    enum class Kind { fill, stroke, stripes, text, image };

    // Moved, never copied, when a list grows: QFont (in `text`) does not
    // promise a move that cannot throw, and without this promise every
    // growth of a list would copy all its calls.
    MapDrawOp() = default;
    MapDrawOp(const MapDrawOp&) = default;
    MapDrawOp(MapDrawOp&&) noexcept = default;
    MapDrawOp& operator=(const MapDrawOp&) = default;
    MapDrawOp& operator=(MapDrawOp&&) noexcept = default;
    ~MapDrawOp() = default;

    Kind kind = Kind::fill;
    MapMark mark = MapMark::tileFill;
    std::vector<QPolygonF> polygons; // the shape filled, or the lines stroked
    bool closed = true;              // stroke: the lines close on themselves
    QColor color;                    // fill, stroke and stripes
    std::optional<MapGradient> gradient; // fill: instead of the colour
    std::shared_ptr<const MapRingShade> ringShade; // fill: instead of the colour
    QPen pen;                        // stroke: width, caps and dashes (its colour is `color`)
    QRectF lattice;                  // stripes: they lie on the lines of diagonalStripesPath(lattice, spacing)
    double spacing = 0;
    double width = 0;
    MapText text;
    QImage image;                    // image: drawn into `imageRect` at the op's opacity
    QRectF imageRect;
    QTransform transform;            // the frame's zoom when the op was drawn
    double opacity = 1;
    QRectF bounds;                   // where it may draw, after the transform

    QRgb premultiplied = 0;          // `color` at the op's opacity, premultiplied

    // The colour the op draws with, at the frame's opacity.
    QColor paint() const;
};

// A frame as a list of drawing calls in order: the renderer draws into it,
// the rasterizer turns it into pixels, and tests read what was drawn. A
// polygon filled or stroked just like the call before it joins that call:
// the rasterizer then covers them in one pass. (Shapes of one call that
// overlap are covered once, not twice.)
class MapDrawList {
public:
    void fill(MapMark mark, const QPainterPath& path, const QBrush& brush);
    void fill(MapMark mark, const MapOutline& outline, const QBrush& brush);
    void fill(MapMark mark, const QPolygonF& polygon, const QColor& color);
    void fill(MapMark mark, const QPolygonF& polygon, std::shared_ptr<const MapRingShade> shade);
    void stroke(MapMark mark, const QPainterPath& path, const QPen& pen);
    void stroke(MapMark mark, const MapOutline& outline, const QPen& pen);
    // An open polyline, or a closed polygon's edge.
    void stroke(MapMark mark, const QPolygonF& points, bool closed, const QPen& pen);
    // Fills a shape with diagonal stripes `width` wide, rising to the right,
    // on the lines of diagonalStripesPath(lattice, spacing).
    void stripes(MapMark mark, const QPainterPath& shape, const QRectF& lattice, double spacing, double width,
                 const QColor& color);
    void stripes(MapMark mark, const MapOutline& shape, const QRectF& lattice, double spacing, double width,
                 const QColor& color);
    void text(MapMark mark, const MapText& text);
    // A picture of shapes painted before, into `rect` at `opacity`.
    void image(MapMark mark, const QImage& image, const QRectF& rect, double opacity);
    // Everything after this call is drawn through the transform at the opacity.
    void setFrame(const QTransform& transform, double opacity);

    // Another list's calls after this one's.
    void append(MapDrawList&& other);

    const std::vector<MapDrawOp>& ops() const { return ops_; }
    const QTransform& transform() const { return transform_; }
    double opacity() const { return opacity_; }
    bool empty() const { return ops_.empty(); }

private:
    MapDrawOp& add(MapDrawOp::Kind kind, MapMark mark);
    void fillShape(MapMark mark, std::vector<QPolygonF> polygons, const QBrush& brush);
    void strokeLines(MapMark mark, std::vector<QPolygonF> lines, const QPen& pen);
    void stripeShape(MapMark mark, std::vector<QPolygonF> polygons, const QRectF& lattice, double spacing,
                     double width, const QColor& color);
    // Adds the polygon to the last call when it is drawn alike (a stroke's with the same pen).
    bool joins(MapDrawOp::Kind kind, MapMark mark, const QColor& color, const QPen* pen, bool closed,
               const QPolygonF& polygon);
    void finish(MapDrawOp& op, double reach);

    std::vector<MapDrawOp> ops_;
    QTransform transform_;
    double opacity_ = 1;
};

} // namespace dustmere::app
