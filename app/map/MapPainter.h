#pragma once

#include <QBrush>
#include <QFont>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTransform>

class QPainter;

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

// Where the renderer draws: the screen's painter, or a recording in tests.
class MapPainter {
public:
    virtual ~MapPainter() = default;

    virtual void fill(MapMark mark, const QPainterPath& path, const QBrush& brush) = 0;
    virtual void fill(MapMark mark, const QPolygonF& polygon, const QColor& color) = 0;
    virtual void stroke(MapMark mark, const QPainterPath& path, const QPen& pen) = 0;
    // An open polyline, or a closed polygon's edge.
    virtual void stroke(MapMark mark, const QPolygonF& points, bool closed, const QPen& pen) = 0;
    // Lines stroked inside a shape only.
    virtual void strokeClipped(MapMark mark, const QPainterPath& lines, const QPen& pen, const QPainterPath& clip) = 0;
    virtual void text(MapMark mark, const MapText& text) = 0;
    // Everything after this call is drawn through the transform at the opacity.
    virtual void setFrame(const QTransform& transform, double opacity) = 0;
};

// Draws onto a QPainter, antialiased, with the non-zero winding rule.
class QPainterMapPainter final : public MapPainter {
public:
    explicit QPainterMapPainter(QPainter& painter);

    void fill(MapMark mark, const QPainterPath& path, const QBrush& brush) override;
    void fill(MapMark mark, const QPolygonF& polygon, const QColor& color) override;
    void stroke(MapMark mark, const QPainterPath& path, const QPen& pen) override;
    void stroke(MapMark mark, const QPolygonF& points, bool closed, const QPen& pen) override;
    void strokeClipped(MapMark mark, const QPainterPath& lines, const QPen& pen, const QPainterPath& clip) override;
    void text(MapMark mark, const MapText& text) override;
    void setFrame(const QTransform& transform, double opacity) override;

private:
    QPainter& painter_;
    QTransform base_;
};

} // namespace dustmere::app
