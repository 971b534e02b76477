/*
 * Turns a laid-out scene, treemap tiles or sunburst segments, into an ordered list of drawing
 * calls. MapRenderer first asks effect() what the running animation does to the frame, then hands
 * the frame to a FrameDrawer, which reads its colours and pens from a Look made for it. draw()
 * records a complete frame, while drawLayer() records a base, an overlay or the fading part of a
 * morph, and overlayBounds() gives the area the overlay can touch. Segments and morph shapes are
 * recorded in chunks on several threads and joined in order, so the list doesn't depend on timing.
 * The scene must be set before anything is drawn, and its shapes are used in the order they are
 * stored.
 */
#include "map/MapRenderer.h"

#include "map/MapDrawList.h"
#include "map/MapMorphOutlines.h"
#include "map/MapTextSources.h"
#include "map/MapTextWidths.h"
#include "map/MapTexts.h"
#include "map/PaintThreads.h"
#include "map/SegmentStrip.h"

#include "core/AppColors.h"
#include "core/DisplayTexts.h"
#include "core/ShapePaths.h"

#include "map/MapMotion.h"

#include "KorvelType.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QScreen>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace dustmere::app {
namespace {

using korvel::KorvelFontWeight;
using korvel::KorvelType;

constexpr double fullTurn = 2 * std::numbers::pi;
// Shared by collected shapes and the one being dragged, so a shape that is both is dimmed once.
constexpr double collectedOpacity = 0.28;
constexpr double stripeSpacing = 6;
constexpr double stripeArea = 500;        // square points a shape needs for stripes
constexpr double tileLabelMinWidth = 46;  // exclusive
constexpr double tileLabelMinHeight = 16; // exclusive
constexpr double segmentLabelMinThickness = 18;
constexpr double segmentLabelMinArc = 54;
constexpr double smallestHub = 8;         // the drawn hub radius must exceed it
constexpr double segmentGapPoints = 0.6;  // on either side of a segment, at its outer radius
constexpr double segmentInset = 0.3;      // from either edge of its ring
constexpr double hairlineWidth = 0.5;

// Multiplies the alpha the colour already has instead of replacing it, so calls compound: the
// light hairline base at 0.85, taken at 0.35, ends near 0.30.
QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(std::clamp(color.alphaF() * opacity, 0.0, 1.0)));
    return color;
}

QColor black(double opacity) { return QColor::fromRgbF(0, 0, 0, static_cast<float>(opacity)); }
QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, static_cast<float>(opacity)); }

// Angles start at twelve o'clock and run clockwise, since y grows downwards: angle 0 lies straight
// above the centre, a quarter turn straight to its right.
QPointF pointAt(QPointF center, double radius, double angle) {
    return {center.x() + radius * std::sin(angle), center.y() - radius * std::cos(angle)};
}

// The band between two radii from angle a0 to a1: n + 1 points out along the
// outer arc, then n + 1 back along the inner one.
QPolygonF band(QPointF center, double a0, double a1, double inner, double outer, int steps) {
    QPolygonF points(2 * (steps + 1));
    // The two arcs' points at an angle are pointAt()'s, from one sine and cosine.
    for (int i = 0; i <= steps; ++i) {
        const double angle = a0 + (a1 - a0) * i / steps;
        const double sine = std::sin(angle);
        const double cosine = std::cos(angle);
        points[i] = {center.x() + outer * sine, center.y() - outer * cosine};
        // The inner arc is filled from the back so that the polygon closes without crossing
        // itself: with 2 steps, the outer points are 0, 1, 2 and the inner ones at the same angles
        // 5, 4, 3.
        points[2 * steps + 1 - i] = {center.x() + inner * sine, center.y() - inner * cosine};
    }
    return points;
}

// One step per `pointsPerStep` of arc length, between 2 and `most`: radius 200, sweep 0.5 and 5
// points a step give 20. A result that isn't finite becomes 2, because converting it to int would
// be undefined.
int arcSteps(double radius, double sweep, double pointsPerStep, int most) {
    const double steps = std::floor(radius * sweep / pointsPerStep);
    return static_cast<int>(std::clamp(std::isfinite(steps) ? steps : 2.0, 2.0, static_cast<double>(most)));
}

// The live sweep: a line that crosses the treemap from left to right with a
// trail of 60 points behind it, or turns round the sunburst's rings with a
// trail of ten bands of 0.05 radians.
double sweepFraction(double x) { return x - std::floor(x); }

// The range is 120 wider than the map and starts at -60, so the line and its trail are off the map
// at both ends and the jump back isn't seen. On a map 400 wide, x runs from -60 through 200,
// halfway, to 460.
double treemapSweepX(const MapScene& scene, double elapsed) {
    return (std::max(scene.size.width, 0.0) + 120) * sweepFraction(elapsed / 2.2) - 60;
}

double sunburstSweepAngle(double elapsed) { return sweepFraction(elapsed / 2.4) * fullTurn; }

// Has to match the bands drawLiveSweep() draws, as liveSweepBounds() works out from it how far
// back the trail reaches.
constexpr double sunburstSweepTrail = 10 * 0.05;

// Where the live sweep draws at a moment, a little wide, in whole points.
QRectF liveSweepBounds(const MapScene& scene, MapMode mode, double elapsed) {
    const QRectF whole(0, 0, std::max(scene.size.width, 0.0), std::max(scene.size.height, 0.0));
    QRectF bounds;
    if (mode == MapMode::treemap) {
        const double x = treemapSweepX(scene, elapsed);
        // The trail's 60 points behind x and the line's 2 after it.
        bounds = QRectF(x - 60, 0, 62, whole.height());
    } else {
        const QPointF center = whole.center();
        const double theta = sunburstSweepAngle(elapsed);
        const double inner = std::max(scene.hubRadius, 0.0);
        // The outer arc's points close enough that none lies a hundredth of a point beyond them.
        const int steps = 50;
        // The inner arc needs just its two ends: wherever it bulges past them, the outer arc
        // reaches farther out at the same angle.
        QPolygonF points{pointAt(center, inner, theta), pointAt(center, inner, theta - sunburstSweepTrail)};
        for (int i = 0; i <= steps; ++i) {
            points.append(pointAt(center, scene.radius, theta - sunburstSweepTrail * i / steps));
        }
        bounds = points.boundingRect();
    }
    // The line's width and the edges' smoothing reach a little beyond.
    bounds.adjust(-3, -3, 3, 3);
    // Rounds outwards, so the whole-point rectangle still covers everything the exact one did.
    bounds = QRectF(QPointF(std::floor(bounds.left()), std::floor(bounds.top())),
                    QPointF(std::ceil(bounds.right()), std::ceil(bounds.bottom())));
    // Empty while the treemap's sweep is beyond an edge: at x = -60 the rectangle ends at -55,
    // left of the map.
    return bounds.intersected(whole);
}

// The angle left out on either side of a segment: `gapPoints` at its outer
// radius, at most a quarter of its span.
double segmentGap(const SunburstSegment& segment, double outer, double gapPoints) {
    // The quarter limit leaves a segment at least half its span. At radius 100, a gap of 0.6
    // points is 0.006 radians; a segment spanning 0.01 gets 0.0025 on either side instead. A
    // radius of 1 or less skips the division, which could blow up near zero.
    return std::min(outer > 1 ? gapPoints / outer : gapPoints, segment.sweep() / 4);
}

// A ring segment's outline with an angular gap of `gapPoints` at its outer
// radius on either side, inset radially by `inset`.
QPolygonF segmentOutline(const SunburstSegment& segment, QPointF center, double outer, double gapPoints,
                         double inset) {
    const double gap = segmentGap(segment, outer, gapPoints);
    const double a0 = segment.startAngle + gap;
    const double a1 = segment.endAngle - gap;
    const double outerRadius = outer - inset;
    // The step count comes from the outer arc, the longer one, and the inner arc uses the same
    // count because band() pairs their points.
    return band(center, a0, a1, std::max(segment.innerRadius + inset, 0.0), outerRadius,
                arcSteps(outerRadius, a1 - a0, 5, 96));
}

// An open line with finer steps than a segment's outline, 3 points rather than 5, for arcs that
// may run the full circle of the hub.
QPolygonF arcPolyline(QPointF center, double radius, double a0, double a1) {
    const int steps = arcSteps(radius, a1 - a0, 3, 240);
    QPolygonF points;
    points.reserve(steps + 1);
    for (int i = 0; i <= steps; ++i) {
        points.append(pointAt(center, radius, a0 + (a1 - a0) * i / steps));
    }
    return points;
}

// The corner radius is 5 points or a quarter of the shorter side, whichever is less, so a tile 12
// by 40 gets 3 and keeps straight edges.
MapOutline roundedTile(const QRectF& rect) {
    return MapOutline::roundedRect(rect, std::min({5.0, rect.width() / 4, rect.height() / 4}));
}

// Dashes measured in points, as QPen measures them in line widths.
QPen dashedPen(const QColor& color, double width, double on, double off, Qt::PenCapStyle cap = Qt::FlatCap) {
    QPen pen(color, width, Qt::CustomDashLine, cap, Qt::MiterJoin);
    // Dividing undoes the scaling by the pen's width: 4 on and 3 off at width 1.2 are stored as
    // about 3.33 and 2.5. The width must therefore not be zero.
    pen.setDashPattern({on / width, off / width});
    pen.setMiterLimit(10);
    return pen;
}

QPen solidPen(const QColor& color, double width) {
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

// An id outside the list, negative ones included, yields a plain decoration, so a scene may hold
// fewer decorations than shapes.
MapDeco decoAt(const std::vector<MapDeco>& decos, int id) {
    return id >= 0 && static_cast<size_t>(id) < decos.size() ? decos[static_cast<size_t>(id)] : MapDeco{};
}

QFont font(KorvelType::Style style, std::optional<KorvelFontWeight> weight = std::nullopt) {
    korvel::KorvelTypeSpec spec = KorvelType::spec(style);
    if (weight) {
        spec = spec.withWeight(*weight);
    }
    return spec.font(1);
}

// Without a screen the answer is 0, so fonts made then count as out of date once a screen with a
// real resolution appears.
int screenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 0;
}

} // namespace

// Stores the resolution along with the fonts, which is what current() compares to tell whether
// they must be made again.
MapFonts::MapFonts()
    : dpi(screenDpi()),
      name(font(KorvelType::Style::sectionLabel)),
      innerName(font(KorvelType::Style::caption, KorvelFontWeight::semibold)),
      headerSize(font(KorvelType::Style::footnote)),
      largeSize(font(KorvelType::Style::title3)),
      smallSize(font(KorvelType::Style::caption, KorvelFontWeight::semibold)) {}

// A font takes the resolution of its time, which turns its points into pixels.
bool MapFonts::current() const { return dpi == screenDpi(); }

namespace {

// The colours and fonts of one frame.
struct Look {
    // Derives the frame's palette from the light or dark setting. An invalid surface colour falls
    // back to a near-black or near-white hub. Each chunk of inChunks() builds a Look of its own,
    // so fonts handed in by the frame save making them once per chunk.
    Look(const MapRenderer& renderer, const MapFrame& frame)
        : dark(renderer.dark),
          emphasis(dark ? white(1) : black(0.75)),
          hairlineBase(dark ? black(0.55) : white(0.85)),
          hairline(withOpacity(hairlineBase, 0.35)),
          neutralLabel(dark ? white(0.9) : black(0.7)),
          hubFill(renderer.surface.isValid() ? renderer.surface : QColor::fromRgbF(dark ? 0.13f : 0.985f, dark ? 0.13f : 0.985f, dark ? 0.13f : 0.985f)),
          secondary(renderer.secondary),
          virtualStripe(dark ? white(0.22) : black(0.18)),
          riskyStripe(dark ? white(0.16) : white(0.3)),
          focusShadow(black(dark ? 0.7 : 0.45)),
          neutralBase(withOpacity(AppColors::mapNeutralColor(), 0.45)),
          fonts(frame.fonts ? *frame.fonts : MapFonts()),
          hairlinePen(solidPen(hairline, hairlineWidth)),
          emphasisPen(solidPen(emphasis, 2)),
          safePen(solidPen(withOpacity(AppColors::mapSafeColor(), 0.95), 2)),
          regeneratesPen(solidPen(withOpacity(AppColors::mapSafeColor(), 0.7), 2)),
          collectedPen(dashedPen(AppColors::mapSafeColor(), 1.2, 4, 3)),
          virtualPen(dashedPen(withOpacity(AppColors::mapNeutralColor(), 0.9), 1, 3, 3)) {}

    bool dark;
    // Members are initialised in the order declared here: `dark` before the colours chosen by it,
    // `hairlineBase` before `hairline`, and the colours before the pens made from them. Moving one
    // ahead of what it reads would use an unset value.
    QColor emphasis, hairlineBase, hairline, neutralLabel, hubFill, secondary, virtualStripe, riskyStripe,
        focusShadow, neutralBase;
    MapFonts fonts;
    QPen hairlinePen, emphasisPen, safePen, regeneratesPen, collectedPen, virtualPen;

    // A shape without a node, or a virtual one, takes the neutral colour whatever its depth and
    // category.
    QColor baseColor(const FileNode::Ptr& node, bool isVirtual, int depth, SpaceCategory category) const {
        return !node || isVirtual ? neutralBase : categoryFill(depth, category);
    }

    // categoryColor, computed once a frame for each depth and category.
    const QColor& categoryFill(int depth, SpaceCategory space) const {
        // Depths 4 and 7 share a slot, filled for whichever is asked first. If categoryColor()
        // came to differ beyond maxLevel, the colour would depend on the drawing order.
        const auto level = static_cast<size_t>(std::clamp(depth, 0, maxLevel));
        auto& slot = categories[level][static_cast<size_t>(space)];
        // A default QColor is invalid, which marks a slot not yet computed.
        if (!slot.isValid()) {
            slot = categoryColor(depth, space);
        }
        return slot;
    }
    // Beyond this depth the colour no longer lightens.
    static constexpr int maxLevel = 4;
    // Filled from const methods without a lock. That holds because each FrameDrawer has its own
    // Look, so threads drawing chunks don't share a table.
    mutable std::array<std::array<QColor, allSpaceCategories.size()>, maxLevel + 1> categories;
};

// Whether a pass draws the emphasis strokes: the whole frame does, in the
// shapes' order; the base layer does not (the overlay draws them).
enum class Emphasis { all, none };

// One frame's drawing: the renderer's steps with the colours and fonts of
// the frame at hand.
class FrameDrawer {
public:
    // Keeps references to the renderer, the list and the frame, which must outlive it, and
    // dereferences the renderer's scene, which must not be null. Negative sizes count as zero when
    // the centre is found.
    FrameDrawer(const MapRenderer& renderer, MapDrawList& painter, const MapFrame& frame)
        : r_(renderer), scene_(*renderer.scene), painter_(painter), frame_(frame), look_(renderer, frame),
          center_(std::max(scene_.size.width, 0.0) / 2, std::max(scene_.size.height, 0.0) / 2) {}

    // The mode is stored before anything is drawn, because drawsEmphasis() reads it and inChunks()
    // copies it to the drawers of its chunks. The hub follows the segments so that it lies on top.
    void base(Emphasis emphasis) {
        emphasis_ = emphasis;
        if (frame_.mode == MapMode::treemap) {
            drawTiles();
        } else {
            drawSegments();
            drawHub();
        }
    }

    // Draws above the finished base, so a hovered tile's outline lies over the tiles nested in it.
    // In whole() the outline is drawn with its tile, and tiles later in the scene may cover it.
    void overlay() {
        drawEmphases();
        drawFocusRing();
        if (r_.live) {
            drawLiveSweep(r_.now - frame_.liveStart);
        }
    }

    void whole() {
        base(Emphasis::all);
        drawFocusRing();
        if (r_.live) {
            drawLiveSweep(r_.now - frame_.liveStart);
        }
    }

    // The shapes of a morph: all of them, or only those that fade where they lie.
    enum class MorphPart { all, fading };
    void morph(const MapAnimation& animation, double progress, MorphPart part = MorphPart::all);
    std::optional<QPolygonF> morphPair(const MapMorph::Pair& pair, const QPolygonF& treemap,
                                       const QPolygonF& sunburst, MapMode from, double progress, double treemapWeight);

private:
    // Draws items 0 … count − 1 in ranges side by side on the processors,
    // each range into a list of its own, then appends the lists in order:
    // the same calls, in the same order, as drawing the ranges one after another.
    template <typename DrawRange> void inChunks(size_t count, const DrawRange& drawRange) {
        // With 1200 items the ranges are 0 to 512, 512 to 1024 and 1024 to 1200. Up to 512 items
        // are drawn straight into this drawer's list, and with none the callback still runs once,
        // with an empty range it has to accept.
        constexpr size_t chunk = 512;
        const size_t chunks = (count + chunk - 1) / chunk;
        if (chunks <= 1) {
            drawRange(*this, 0, count);
            return;
        }
        std::vector<MapDrawList> lists(chunks);
        forEachOnPaintThreads(static_cast<int>(chunks), [&](int index) {
            const auto c = static_cast<size_t>(index);
            // The part's list needs the same transform as the final one before drawing starts:
            // pixelScale() reads it, and it decides which segments merge into strips.
            lists[c].setFrame(painter_.transform(), painter_.opacity());
            // Callbacks must draw through the drawer they are given. Going through the outer one
            // would let several threads write to the same list and colour table.
            FrameDrawer part(r_, lists[c], frame_);
            part.emphasis_ = emphasis_;
            drawRange(part, c * chunk, std::min(count, (c + 1) * chunk));
        });
        // Joining by index, not in the order the threads finish, keeps later shapes above earlier
        // ones. It relies on the parallel loop being complete by now.
        for (MapDrawList& list : lists) {
            painter_.append(std::move(list));
        }
    }

    const MapRenderer& r_;
    const MapScene& scene_;
    MapDrawList& painter_;
    const MapFrame& frame_;
    Look look_;
    QPointF center_;
    Emphasis emphasis_ = Emphasis::all;

    bool isHovered(int id) const { return r_.hovered && *r_.hovered == id; }
    // A null node doesn't match, even when nothing is highlighted, so shapes without a node aren't
    // emphasised by accident.
    bool isHighlighted(const FileNode::Ptr& node) const { return r_.highlighted && node && node == r_.highlighted; }

    bool drawsEmphasis(int id, const FileNode::Ptr& node) const {
        switch (emphasis_) {
        case Emphasis::all: return isHovered(id) || isHighlighted(node);
        case Emphasis::none: return false;
        }
        return false;
    }

    // Collected and dragged give the same value and aren't multiplied together.
    double dragOpacity(const MapDeco& deco, const FileNode::Ptr& node) const {
        if (deco.collected) {
            return collectedOpacity;
        }
        return r_.dragging && node && node == r_.dragging ? collectedOpacity : 1.0;
    }

    // A tile's drawn rectangle: inset, then grown in while it appears.
    std::optional<QRectF> tileRect(const TreemapTile& tile) const {
        // Tiles that touch end up 1.5 points apart. One 2.4 points wide would be left with 0.9 and
        // is dropped.
        QRectF rect(tile.rect.x + 0.75, tile.rect.y + 0.75, tile.rect.width - 1.5, tile.rect.height - 1.5);
        if (rect.width() < 1 || rect.height() < 1) {
            return std::nullopt;
        }
        // The size test comes before the scaling, so a tile that has just started to appear is
        // drawn although it is tiny.
        const double grown = r_.appearScale(tile.node);
        // Only a scale below 1 is applied, about the tile's centre. Should the spring pass 1, the
        // tile stays within its place, whereas segmentOuter() would follow it.
        if (grown < 0.999) {
            const QPointF middle = rect.center();
            rect.setSize(rect.size() * grown);
            rect.moveCenter(middle);
        }
        return rect;
    }

    // A segment grows outwards from a fixed inner edge: between radii 60 and 100, a scale of 0.5
    // puts the outer edge at 80.
    double segmentOuter(const SunburstSegment& segment) const {
        return segment.innerRadius + (segment.outerRadius - segment.innerRadius) * r_.appearScale(segment.node);
    }

    void drawTiles();
    void drawTileLabel(const TreemapTile& tile, const QRectF& rect, bool isVirtual);
    void drawSegments();
    void drawSegments(size_t begin, size_t end);
    double pixelScale() const;
    StripRing stripRing(const SunburstSegment& segment) const;
    StripSegment stripSegment(const SunburstSegment& segment) const;
    QRgb stripFill(const SunburstSegment& segment, const MapDeco& deco) const;
    size_t subPixelRun(size_t begin, size_t end, double scale, std::vector<StripSegment>& run) const;
    void drawStrip(size_t begin, std::span<const StripSegment> run, double scale);
    void drawSegmentMarks(const SunburstSegment& segment, const QPolygonF& outline);
    void drawSegmentLabels();
    void drawMarks(const MapDeco& deco, const MapOutline& path, const QRectF& stripesRect, bool stripes);
    void drawHub();
    void drawEmphases();
    void drawEmphasis(size_t index);
    void drawFocusRing();
    void drawLiveSweep(double elapsed);
};

// Draws each tile completely before the next, in the scene's order, on the calling thread. A tile
// later in the scene paints over an earlier one, so a container has to come before its contents.
void FrameDrawer::drawTiles() {
    for (const TreemapTile& tile : scene_.tiles) {
        const auto rect = tileRect(tile);
        if (!rect) {
            continue;
        }
        const MapDeco deco = decoAt(scene_.tileDeco, tile.id);
        const MapOutline path = roundedTile(*rect);
        const QColor base = look_.baseColor(tile.node, deco.isVirtual, tile.depth, tile.category);
        const double opacity = dragOpacity(deco, tile.node);
        // A container gets a flat, weak fill so that the tiles inside stand out; other tiles fade
        // from full strength at the top left to 80% at the bottom right. The drag opacity
        // multiplies in: a collected container ends at 0.28 × 0.42, about 0.12 of its colour.
        if (tile.hasNestedChildren) {
            painter_.fill(MapMark::tileFill, path, withOpacity(base, opacity * 0.42));
        } else {
            QLinearGradient gradient(rect->topLeft(), rect->bottomRight());
            gradient.setColorAt(0, withOpacity(base, opacity));
            gradient.setColorAt(1, withOpacity(base, opacity * 0.8));
            painter_.fill(MapMark::tileFill, path, gradient);
        }
        if (deco.isVirtual) {
            painter_.stripes(MapMark::virtualStripes, path, *rect, stripeSpacing, 1, look_.virtualStripe);
            painter_.stroke(MapMark::virtualOutline, path, look_.virtualPen);
        } else {
            // The area must exceed the limit: a tile drawn 25 by 20 has exactly 500 square points
            // and gets no stripes.
            drawMarks(deco, path, *rect, rect->width() * rect->height() > stripeArea);
        }
        if (drawsEmphasis(tile.id, tile.node)) {
            painter_.stroke(MapMark::emphasis, path, look_.emphasisPen);
        }
        // Last, so that neither the marks nor the emphasis stroke cover the text.
        drawTileLabel(tile, *rect, deco.isVirtual);
    }
}

// Heat, rating and outline of a shape that is not virtual.
void FrameDrawer::drawMarks(const MapDeco& deco, const MapOutline& path, const QRectF& stripesRect, bool stripes) {
    // Heat starts visibly instead of creeping in: at 0.05 the factor is 0.21, at 0.5 it is 0.48,
    // and withOpacity() caps it from there. subPixelRun() and drawSegmentMarks() test the same
    // threshold, so the three must change together.
    if (deco.heat > 0.04) {
        painter_.fill(MapMark::heat, path, withOpacity(AppColors::mapHeatColor(), deco.heat * 0.6 + 0.18));
    }
    // A collected shape shows no rating, just its dashed outline. A review rating adds nothing of
    // its own, and a risky shape too small for stripes looks unrated.
    if (!deco.collected && deco.rating) {
        switch (*deco.rating) {
        case SafetyLevel::safe:
            painter_.stroke(MapMark::ratingSafe, path, look_.safePen);
            break;
        case SafetyLevel::regenerates:
            painter_.stroke(MapMark::ratingRegenerates, path, look_.regeneratesPen);
            break;
        case SafetyLevel::review: break;
        case SafetyLevel::risky:
            if (stripes) {
                painter_.stripes(MapMark::riskyStripes, path, stripesRect, stripeSpacing, 1, look_.riskyStripe);
            }
            break;
        }
    }
    if (deco.collected) {
        painter_.stroke(MapMark::collectedOutline, path, look_.collectedPen);
    } else {
        painter_.stroke(MapMark::hairline, path, look_.hairlinePen);
    }
}

void FrameDrawer::drawTileLabel(const TreemapTile& tile, const QRectF& rect, bool isVirtual) {
    // Written as a negation so that a size that isn't a number is turned away too.
    if (!(rect.width() > tileLabelMinWidth && rect.height() > tileLabelMinHeight)) {
        return;
    }
    const QString name = mapSegmentLabel(tile);
    if (tile.hasNestedChildren) {
        const QRectF label(rect.left() + 5, rect.top() + 1, rect.width() - 10, 14);
        // The name's box is at least 2000 points wide, so a long name has room on one line, while
        // the label rectangle passed with it stays within the tile.
        const QRectF box(label.topLeft(), QSizeF(std::max(2000.0, label.width()), 14));
        painter_.text(MapMark::label, {name, box, label, look_.fonts.name, look_.neutralLabel});
        if (rect.width() > 120) {
            const QString spaced = name + QStringLiteral("  ");
            // The size begins where the name and two spaces end, measured in the same font as the
            // name. The frame's cache avoids measuring anew; it is used here without a lock, which
            // works because tiles are drawn on one thread.
            const double nameWidth = frame_.textWidths ? frame_.textWidths->advance(spaced, look_.fonts.name)
                                                       : QFontMetricsF(look_.fonts.name).horizontalAdvance(spaced);
            const QRectF sizeBox(label.left() + nameWidth, label.top(), box.width(), 14);
            painter_.text(MapMark::sizeLabel, {MapTexts::size(tile.size), sizeBox, label, look_.fonts.headerSize, look_.neutralLabel});
        }
        return;
    }
    const QRectF label = rect.adjusted(5, 4, -5, -4);
    // The contrast is judged against the plain category colour, before gradient, heat or dimming.
    // Virtual tiles and those without a node are filled with the neutral colour and take the
    // neutral label.
    const QColor color = tile.node && !isVirtual ? contrastingTextColor(look_.categoryFill(tile.depth, tile.category))
                                                 : look_.neutralLabel;
    const double wide = std::max(2000.0, label.width());
    painter_.text(MapMark::label, {name, QRectF(label.topLeft(), QSizeF(wide, 14)), label, look_.fonts.name, color});
    // The second line starts 15 points below the first, so it appears only in tiles taller than
    // 34. The large font needs both more than 70 in height and more than 110 in width.
    if (rect.height() > 34) {
        const bool large = rect.height() > 70 && rect.width() > 110;
        painter_.text(MapMark::sizeLabel, {MapTexts::size(tile.size), QRectF(label.left(), label.top() + 15, wide, 20), label,
                                           large ? look_.fonts.largeSize : look_.fonts.smallSize, withOpacity(color, 0.9)});
    }
}

// The shade cache is told of the new paint once, before the chunks start asking it for shades.
// Labels wait until every chunk has been joined, so no segment's fill can cover a name.
void FrameDrawer::drawSegments() {
    if (frame_.stripShades) {
        frame_.stripShades->beginPaint();
    }
    inChunks(scene_.segments.size(),
             [](FrameDrawer& drawer, size_t begin, size_t end) { drawer.drawSegments(begin, end); });
    drawSegmentLabels();
}

// Segments never overlap (a gap lies between any two), so a range can be
// filled first and marked afterwards: it looks the same as filling and
// marking one segment after another, and neighbours of one colour, or all
// the hairlines, merge into one call. Neighbours too narrow to show one by
// one are drawn as a strip, with their hairlines.
void FrameDrawer::drawSegments(size_t begin, size_t end) {
    std::vector<QPolygonF> outlines(end - begin); // none: drawn in a strip
    const double scale = pixelScale();
    std::vector<StripSegment> run;
    // There is no step in the loop's head: a strip moves i to its end, a single segment moves it
    // by one.
    for (size_t i = begin; i < end;) {
        const size_t stripEnd = subPixelRun(i, end, scale, run);
        // A strip needs at least two segments; a lone narrow one is drawn like the others. Since
        // runs stop at `end`, a long row of slivers crossing a chunk's border becomes two strips.
        if (stripEnd - i >= 2) {
            drawStrip(i, run, scale);
            i = stripEnd;
            continue;
        }
        const SunburstSegment& segment = scene_.segments[i];
        outlines[i - begin] = segmentOutline(segment, center_, segmentOuter(segment), segmentGapPoints, segmentInset);
        const MapDeco deco = decoAt(scene_.segDeco, segment.id);
        const QColor base = look_.baseColor(segment.node, deco.isVirtual, segment.depth, segment.category);
        painter_.fill(MapMark::segmentFill, outlines[i - begin], withOpacity(base, dragOpacity(deco, segment.node)));
        ++i;
    }
    // An empty outline marks a segment already drawn in a strip, hairline included, so it must not
    // be marked again.
    for (size_t i = begin; i < end; ++i) {
        if (!outlines[i - begin].isEmpty()) {
            drawSegmentMarks(scene_.segments[i], outlines[i - begin]);
        }
    }
}

// Pixels per point, with the list's transform counted in: a ratio of 2 under a zoom of 1.18 gives
// 2.36. Where the two directions scale differently, the root of the determinant is their geometric
// mean.
double FrameDrawer::pixelScale() const {
    return frame_.pixelRatio * std::sqrt(std::abs(painter_.transform().determinant()));
}

// Uses the same inset as segmentOutline(), so strips and single segments line up on a ring. The
// full outer radius is right because subPixelRun() admits fully grown segments only.
StripRing FrameDrawer::stripRing(const SunburstSegment& segment) const {
    return {center_, std::max(segment.innerRadius + segmentInset, 0.0), segment.outerRadius - segmentInset,
            hairlineWidth, qPremultiply(look_.hairline.rgba())};
}

// Its angles; its fill is stripFill()'s.
StripSegment FrameDrawer::stripSegment(const SunburstSegment& segment) const {
    // Keeps both pairs of angles: the segment's full span and the span left for its fill between
    // the gaps. The fill stays 0 until subPixelRun() has accepted the segment.
    const double gap = segmentGap(segment, segment.outerRadius, segmentGapPoints);
    return {segment.startAngle, segment.endAngle, segment.startAngle + gap, segment.endAngle - gap, 0};
}

// Must pick the same colour and opacity as the fill in drawSegments(), or a segment would change
// its look on entering or leaving a strip. It is premultiplied, like the ring's hairline colour.
QRgb FrameDrawer::stripFill(const SunburstSegment& segment, const MapDeco& deco) const {
    const QColor base = look_.baseColor(segment.node, deco.isVirtual, segment.depth, segment.category);
    return qPremultiply(withOpacity(base, dragOpacity(deco, segment.node)).rgba());
}

// The end of the run of segments from `begin` that a strip draws: side by
// side on one ring, each too narrow to show, fully grown and marked with
// nothing but its hairline. `run`: theirs, as the strip draws them.
size_t FrameDrawer::subPixelRun(size_t begin, size_t end, double scale, std::vector<StripSegment>& run) const {
    run.clear();
    // The segments of a run lie between the same radii: one ring for all.
    const StripRing ring = stripRing(scene_.segments[begin]);
    size_t i = begin;
    for (; i < end; ++i) {
        const SunburstSegment& segment = scene_.segments[i];
        if (i > begin) {
            // Radii are compared exactly, while the angles may differ by 1e-12, enough for
            // rounding where one segment ends and the next begins. A real hole between two
            // segments ends the run.
            const SunburstSegment& before = scene_.segments[i - 1];
            if (segment.depth != before.depth || segment.innerRadius != before.innerRadius ||
                segment.outerRadius != before.outerRadius || std::abs(segment.startAngle - before.endAngle) > 1e-12) {
                break;
            }
        }
        const MapDeco deco = decoAt(scene_.segDeco, segment.id);
        // Whatever needs a mark of its own ends the run, as a strip shows fills and hairlines
        // alone. The exact comparison with 1.0 works because appearScale() returns a literal 1 for
        // a node with no entry.
        if (deco.isVirtual || deco.heat > 0.04 || deco.rating || deco.collected ||
            drawsEmphasis(segment.id, segment.node) || r_.appearScale(segment.node) != 1.0) {
            break;
        }
        StripSegment strip = stripSegment(segment);
        if (!isSubPixelSegment(strip, ring, scale)) {
            break;
        }
        strip.fill = stripFill(segment, deco);
        run.push_back(strip);
    }
    // Equals `begin` plus the length of `run`, so the caller can skip ahead by it. It is `begin`
    // itself when the first segment doesn't qualify.
    return i;
}

// Covers a whole run with one polygon and leaves the segments within it to the shade. The run must
// not be empty, since its first and last entries give the angles.
void FrameDrawer::drawStrip(size_t begin, std::span<const StripSegment> run, double scale) {
    const StripRing ring = stripRing(scene_.segments[begin]);
    // A hairline is centred on the fill's edge, so half its width, 0.25 points, lies outside; the
    // polygon is widened to take it in.
    const double inner = std::max(ring.fillInner - hairlineWidth / 2, 0.0);
    const double outer = ring.fillOuter + hairlineWidth / 2;
    const double from = run.front().start;
    const double to = run.back().end;
    auto shade = frame_.stripShades ? frame_.stripShades->shade(run, ring, scale) : segmentStripShade(run, ring, scale);
    // The limit of 4096 steps, against 96 for a segment, is there because a run may go round much
    // of the ring: a full turn at radius 400 takes 502 steps.
    painter_.fill(MapMark::segmentStrip, band(center_, from, to, inner, outer, arcSteps(outer, to - from, 5, 4096)),
                  std::move(shade));
}

void FrameDrawer::drawSegmentMarks(const SunburstSegment& segment, const QPolygonF& outline) {
    const double outer = segmentOuter(segment);
    const MapDeco deco = decoAt(scene_.segDeco, segment.id);
    const bool emphasised = drawsEmphasis(segment.id, segment.node);
    // The plain case strokes the polygon directly, without building a path. Its test mirrors the
    // one in subPixelRun().
    if (!deco.isVirtual && !(deco.heat > 0.04) && !deco.rating && !deco.collected && !emphasised) {
        painter_.stroke(MapMark::hairline, outline, true, look_.hairlinePen);
        return;
    }
    const MapOutline path(polygonPath(outline));
    // The stripes are laid over the square round the whole circle, not the segment's own bounds,
    // so fully grown segments of one ring share the same stripe area.
    const QRectF around(center_.x() - outer, center_.y() - outer, 2 * outer, 2 * outer);
    if (deco.isVirtual) {
        painter_.stripes(MapMark::virtualStripes, path, around, stripeSpacing, 1, look_.virtualStripe);
        painter_.stroke(MapMark::virtualOutline, path, look_.virtualPen);
    } else {
        // Thickness times the arc's length at the middle radius: from 60 to 100 with a sweep of
        // 0.2 that is 40 × 16, or 640 square points, enough for stripes.
        const double area = (outer - segment.innerRadius) * segment.sweep() * (segment.innerRadius + outer) / 2;
        drawMarks(deco, path, around, area > stripeArea);
    }
    if (emphasised) {
        painter_.stroke(MapMark::emphasis, path, look_.emphasisPen);
    }
}

void FrameDrawer::drawSegmentLabels() {
    for (const SunburstSegment& segment : scene_.segments) {
        // Only depths 0 and 1 are named, and the name comes from the node, so a segment without
        // one is passed over.
        if (segment.depth > 1 || !segment.node) {
            continue;
        }
        const double thickness = segment.outerRadius - segment.innerRadius;
        const double middle = (segment.innerRadius + segment.outerRadius) / 2;
        // Measured halfway across the ring, where the text sits: at radius 80, a sweep of 0.7
        // gives 56 points and just passes.
        const double arc = middle * segment.sweep();
        if (!(thickness > segmentLabelMinThickness && arc > segmentLabelMinArc)) {
            continue;
        }
        const bool isVirtual = decoAt(scene_.segDeco, segment.id).isVirtual;
        const QColor color = isVirtual ? look_.neutralLabel
                                       : contrastingTextColor(look_.categoryFill(segment.depth, segment.category));
        const QPointF at = pointAt(center_, middle, segment.midAngle());
        // The text isn't turned with the ring, so it gets 80% of the arc to stay clear of the
        // sides: 80 points for an arc of 100, and 120 from 150 upwards.
        const double width = std::min(120.0, 0.8 * arc);
        const QRectF box(at.x() - width / 2, at.y() - 7, width, 14);
        MapText text{MapTextSources::nameOf(segment.node), box, box, segment.depth == 0 ? look_.fonts.name : look_.fonts.innerName, color};
        text.centred = true;
        painter_.text(MapMark::label, text);
    }
}

// Draws the disc, then the volume's gauge on it: a full faint track, the free share clockwise from
// the top, and the collected share following on from it.
void FrameDrawer::drawHub() {
    const double r0 = scene_.hubRadius - 3;
    // A hub radius of 11 leaves exactly 8 and draws nothing. Above that, the gauge's radius, 7
    // less, stays greater than 1.
    if (!(r0 > smallestHub)) {
        return;
    }
    QPainterPath disc;
    disc.addEllipse(center_, r0, r0);
    painter_.fill(MapMark::hubDisc, disc, look_.hubFill);
    painter_.stroke(MapMark::hubEdge, disc, solidPen(withOpacity(look_.secondary, 0.25), 0.5));

    // Also protects the divisions by the total below.
    if (!frame_.volume || frame_.volume->total < 1) {
        return;
    }
    const double ring = r0 - 7;
    QPen arcPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    arcPen.setMiterLimit(10);
    auto arc = [&](MapMark mark, double from, double to, QPen pen) {
        painter_.stroke(mark, arcPolyline(center_, ring, from, to), false, pen);
    };
    QPen track = arcPen;
    track.setColor(withOpacity(look_.secondary, 0.16));
    arc(MapMark::volumeTrack, 0, fullTurn, track);

    const double total = static_cast<double>(frame_.volume->total);
    const double free = static_cast<double>(frame_.volume->available) / total;
    // Shares up to 0.002 are left out; with round caps on a pen 5 wide, even a tiny arc would show
    // as a clear dot.
    if (free > 0.002) {
        QPen pen = arcPen;
        pen.setColor(AppColors::mapSafeColor());
        arc(MapMark::volumeFree, 0, fullTurn * free, pen);
    }
    if (frame_.collectorTotal >= 1) {
        // Limited to the part that isn't free, so the arc can't run past the top into the free
        // one: with 0.9 free and 0.2 collected, it covers 0.1.
        const double collected = std::min(static_cast<double>(frame_.collectorTotal) / total, 1 - free);
        if (collected > 0.002) {
            arc(MapMark::volumeCollected, fullTurn * free, fullTurn * (free + collected),
                dashedPen(withOpacity(AppColors::mapSafeColor(), 0.4), 5, 3, 3, Qt::RoundCap));
        }
    }
}

// The hovered shape's emphasis and the highlighted one's, in the shapes' order.
void FrameDrawer::drawEmphases() {
    // The hovered id serves as an index here, whereas isHovered() compares it with a shape's id.
    // Base and overlay agree as long as a shape's id is its position in the scene.
    const int hovered = r_.hovered.value_or(-1);
    const int highlighted = r_.highlightedShape(frame_.mode).value_or(-1);
    // A missing shape counts as -1 and sorts first, so the tests below skip it. std::minmax
    // returns references to its arguments, so these must remain named variables.
    const auto [first, last] = std::minmax(hovered, highlighted);
    if (first >= 0) {
        drawEmphasis(static_cast<size_t>(first));
    }
    // When both are the same shape it is stroked once; the light theme's emphasis is translucent
    // and would darken if repeated.
    if (last >= 0 && last != first) {
        drawEmphasis(static_cast<size_t>(last));
    }
}

// Builds the same outline as the base pass, growth included, so the stroke sits on the edge
// already painted. An index beyond the scene draws nothing.
void FrameDrawer::drawEmphasis(size_t index) {
    if (frame_.mode == MapMode::treemap) {
        if (index >= scene_.tiles.size()) {
            return;
        }
        if (const auto rect = tileRect(scene_.tiles[index])) {
            painter_.stroke(MapMark::emphasis, roundedTile(*rect), look_.emphasisPen);
        }
        return;
    }
    if (index >= scene_.segments.size()) {
        return;
    }
    const SunburstSegment& segment = scene_.segments[index];
    painter_.stroke(MapMark::emphasis,
                    segmentOutline(segment, center_, segmentOuter(segment), segmentGapPoints, segmentInset), true,
                    look_.emphasisPen);
}

// Unlike the emphasis, the ring follows the laid-out shape and not its growing size, so it holds
// still while the shape appears. A tile under 5 points in either direction gets none, as less than
// 2 would remain inside the inset.
void FrameDrawer::drawFocusRing() {
    if (!r_.focused || *r_.focused < 0) {
        return;
    }
    const auto index = static_cast<size_t>(*r_.focused);
    const auto outline = [&]() -> std::optional<MapOutline> {
        if (frame_.mode == MapMode::treemap) {
            if (index >= scene_.tiles.size()) {
                return std::nullopt;
            }
            const TreemapRect& laid = scene_.tiles[index].rect;
            const QRectF rect(laid.x + 1.5, laid.y + 1.5, laid.width - 3, laid.height - 3);
            if (rect.width() < 2 || rect.height() < 2) {
                return std::nullopt;
            }
            return roundedTile(rect);
        }
        if (index >= scene_.segments.size()) {
            return std::nullopt;
        }
        const SunburstSegment& segment = scene_.segments[index];
        return MapOutline(polygonPath(segmentOutline(segment, center_, segment.outerRadius, 1.5, 0.75)));
    }();
    if (!outline) {
        return;
    }
    const MapOutline& ring = *outline;
    // The shadow goes first and is 2 points wider, so 1 point of it shows on either side of the
    // ring and sets it off from any colour beneath.
    painter_.stroke(MapMark::focusShadow, ring, solidPen(look_.focusShadow, 5));
    painter_.stroke(MapMark::focusRing, ring, solidPen(white(1), 3));
}

// Takes its positions from the same functions as liveSweepBounds(). Anything drawn farther out
// here must be added there, or the overlay would be cut off.
void FrameDrawer::drawLiveSweep(double elapsed) {
    const QColor safe = AppColors::mapSafeColor();
    const double height = std::max(scene_.size.height, 0.0);
    if (frame_.mode == MapMode::treemap) {
        const double x = treemapSweepX(scene_, elapsed);
        const QRectF trail(x - 60, 0, 60, height);
        QLinearGradient gradient(trail.topLeft(), trail.topRight());
        gradient.setColorAt(0, withOpacity(safe, 0));
        gradient.setColorAt(1, withOpacity(safe, 0.22));
        QPainterPath trailPath;
        trailPath.addRect(trail);
        painter_.fill(MapMark::sweepTrail, trailPath, gradient);
        QPainterPath line;
        line.addRect(QRectF(x, 0, 2, height));
        painter_.fill(MapMark::sweepLine, line, withOpacity(safe, 0.9));
        return;
    }
    const double theta = sunburstSweepAngle(elapsed);
    const double inner = std::max(scene_.hubRadius, 0.0);
    const double outer = scene_.radius;
    for (int i = 0; i < 10; ++i) {
        // Band 0 touches the line and the others lie behind it, growing fainter in even steps: the
        // first has an opacity factor of 0.16, the last 0.016.
        const double a0 = theta - 0.05 * (i + 1);
        const double a1 = theta - 0.05 * i;
        painter_.fill(MapMark::sweepTrail, band(center_, a0, a1, inner, outer, arcSteps(outer, a1 - a0, 5, 96)),
                      withOpacity(safe, (1 - i / 10.0) * 0.16));
    }
    QPolygonF line{pointAt(center_, inner, theta), pointAt(center_, outer, theta)};
    painter_.stroke(MapMark::sweepLine, line, false, solidPen(withOpacity(safe, 0.9), 2));
}

// Draws the pairs with a tile first, moving or fading, then the segments without one on top.
// Outlines prepared by the frame are used if given, and otherwise made for this call.
void FrameDrawer::morph(const MapAnimation& animation, double p, MorphPart part) {
    std::optional<MapMorphOutlines> ownOutlines;
    const MapMorphOutlines& outlines =
        frame_.morphOutlines ? *frame_.morphOutlines : ownOutlines.emplace(scene_, animation);
    // The weights are capped at 1 because a spring may run past its end: coming from the sunburst,
    // a progress of 1.05 gives 1 for the treemap and 0 for the sunburst.
    const double treemapWeight = std::min(animation.from == MapMode::treemap ? 1 - p : p, 1.0);
    const double sunburstWeight = std::min(1 - treemapWeight, 1.0);
    // The pairs with a tile come first, the segments left without one after them.
    const size_t count = std::min(animation.pairs.size(), outlines.size());
    // Searches backwards for the first pair without a tile: of five pairs whose last two have
    // none, `lone` becomes 3. It depends on the pairs being sorted that way.
    size_t lone = count;
    while (lone > 0 && !animation.pairs[lone - 1].treemapIndex) {
        --lone;
    }
    if (part != MorphPart::fading) {
        // Fills first, then the edges of the shapes that have them: shapes of
        // one colour merge into one call.
        inChunks(lone, [&](FrameDrawer& drawer, size_t begin, size_t end) {
            std::vector<QPolygonF> edges;
            for (size_t i = begin; i < end; ++i) {
                // The shape is filled inside the call; the outline it returns is kept until the
                // whole range is filled.
                if (std::optional<QPolygonF> edge =
                        drawer.morphPair(animation.pairs[i], outlines.treemap(i), outlines.sunburst(i), animation.from,
                                         p, treemapWeight)) {
                    edges.push_back(std::move(*edge));
                }
            }
            const QPen edge = solidPen(withOpacity(drawer.look_.hairlineBase, 0.4), 0.5);
            for (const QPolygonF& shape : edges) {
                drawer.painter_.stroke(MapMark::morphEdge, shape, true, edge);
            }
        });
        if (sunburstWeight <= 0.01) {
            return;
        }
        // A ready image of the lone segments replaces drawing them one by one. It is faded as a
        // whole, which is why the fading part is drawn at full opacity.
        if (!frame_.morphFading.isNull()) {
            painter_.image(MapMark::morphShape, frame_.morphFading, frame_.morphFadingArea, sunburstWeight);
            return;
        }
    }
    // The lone segments fade where they lie, over the pairs.
    const double opacity = part == MorphPart::fading ? 1 : sunburstWeight;
    // The chunks count from 0, so `lone` is added back to reach the pairs and outlines.
    inChunks(count - lone, [&](FrameDrawer& drawer, size_t begin, size_t end) {
        for (size_t i = lone + begin; i < lone + end; ++i) {
            const QPolygonF& outline = outlines.sunburst(i);
            if (outline.isEmpty()) {
                continue;
            }
            // Dereferenced without a test: an outline that isn't empty has to belong to a pair
            // with a segment.
            const SunburstSegment& segment = scene_.segments[static_cast<size_t>(*animation.pairs[i].sunburstIndex)];
            const QColor color = drawer.look_.baseColor(segment.node, segment.node && segment.node->isVirtual(),
                                                        segment.depth, segment.category);
            drawer.painter_.fill(MapMark::morphShape, outline, withOpacity(color, opacity));
        }
    });
}

// Fills the shape of a pair with a tile; gives the outline to edge when the
// pair has both shapes.
std::optional<QPolygonF> FrameDrawer::morphPair(const MapMorph::Pair& pair, const QPolygonF& treemap,
                                                const QPolygonF& sunburst, MapMode from, double p,
                                                double treemapWeight) {
    auto color = [&](const FileNode::Ptr& node, int depth, SpaceCategory category) {
        return look_.baseColor(node, node && node->isVirtual(), depth, category);
    };
    // With both shapes present, the points are moved pairwise, so the two outlines must have the
    // same number of points; the loop counts those of the start shape. The fill keeps the tile's
    // colour at full opacity throughout.
    if (!treemap.isEmpty() && !sunburst.isEmpty()) {
        const TreemapTile& tile = scene_.tiles[static_cast<size_t>(*pair.treemapIndex)];
        const bool fromTreemap = from == MapMode::treemap;
        const QPolygonF& start = fromTreemap ? treemap : sunburst;
        const QPolygonF& end = fromTreemap ? sunburst : treemap;
        QPolygonF shape(start.size());
        for (qsizetype i = 0; i < start.size(); ++i) {
            // std::lerp is exact at both ends, so a finished morph is exactly the target shape.
            shape[i] = {std::lerp(start[i].x(), end[i].x(), p), std::lerp(start[i].y(), end[i].y(), p)};
        }
        painter_.fill(MapMark::morphShape, shape, color(tile.node, tile.depth, tile.category));
        return shape;
    }
    // A tile without a segment stays in place, fades with the treemap's weight and gets no edge.
    if (!treemap.isEmpty() && treemapWeight > 0.01) {
        const TreemapTile& tile = scene_.tiles[static_cast<size_t>(*pair.treemapIndex)];
        painter_.fill(MapMark::morphShape, treemap, withOpacity(color(tile.node, tile.depth, tile.category), treemapWeight));
    }
    return std::nullopt;
}

} // namespace

// The parent's name and the node's own, such as "a/b", or "/b" without a parent. This isn't a full
// path: nodes alike in both names share an entry and grow together.
std::string mapAppearKey(const FileNode& node) {
    const FileNode::Ptr parent = node.parent();
    std::string key(parent ? parent->name() : std::string_view());
    key += '/';
    key += node.name();
    return key;
}

double MapRenderer::appearScale(const FileNode::Ptr& node) const {
    if (!appeared || !node) {
        return 1;
    }
    const auto found = appeared->find(mapAppearKey(*node));
    if (found == appeared->end()) {
        return 1;
    }
    // The lower limit keeps a shape from having no size, or a negative one, at the start of its
    // growth.
    return std::max(0.01, MapMotion::spring((now - found->second) / 0.45, 0.18));
}

// Uses the same 0.45 as appearScale(); if one changes, the other must, or frames would stop before
// the growth is done or go on after it.
bool MapRenderer::isAppearing() const {
    if (!appeared) {
        return false;
    }
    return std::any_of(appeared->begin(), appeared->end(),
                       [this](const auto& entry) { return now - entry.second < 0.45; });
}

// Works out what the animation does at this moment without drawing anything. Without one, the
// result is left at its defaults and the scene isn't touched. A morph sets a progress and leaves
// the transform alone; the zooms do the opposite.
MapFrameEffect MapRenderer::effect(const MapFrame& frame) const {
    MapFrameEffect result;
    const MapAnimation* animation = frame.animation;
    if (!animation) {
        return result;
    }
    const double t = animation->progress(now);
    const double width = std::max(scene->size.width, 0.0);
    const double height = std::max(scene->size.height, 0.0);
    switch (animation->kind) {
    case MapAnimation::Kind::morph:
        result.morphProgress = MapMotion::spring(t, 0.08);
        result.morph = animation;
        break;
    case MapAnimation::Kind::zoomIn: {
        const double s = MapMotion::spring(t, 0.06);
        // A scene without area keeps its transform, as there is no rectangle to map, but still
        // fades in.
        if (width > 0 && height > 0) {
            const auto zoom = MapMotion::zoomTransform(TreemapRect(0, 0, width, height), animation->zoomFrom, 1 - s);
            result.transform = QTransform(zoom.scaleX, 0, 0, zoom.scaleY, zoom.translateX, zoom.translateY);
        }
        result.opacity = 0.25 + 0.75 * s;
        break;
    }
    case MapAnimation::Kind::zoomOut: {
        const double s = MapMotion::spring(t, 0.04);
        // Starts 18% too large and settles at 1 as s goes from 0 to 1. The translations on either
        // side of the scaling keep the map's centre in place.
        const double k = 1.18 - 0.18 * s;
        result.transform.translate(width / 2, height / 2);
        result.transform.scale(k, k);
        result.transform.translate(-width / 2, -height / 2);
        result.opacity = 0.3 + 0.7 * s;
        break;
    }
    }
    return result;
}

void MapRenderer::draw(MapDrawList& painter, const MapFrame& frame) const {
    const MapFrameEffect frameEffect = effect(frame);
    FrameDrawer drawer(*this, painter, frame);
    if (frameEffect.morphProgress) {
        drawer.morph(*frameEffect.morph, *frameEffect.morphProgress);
        return;
    }
    if (frame.animation) {
        // Set before whole() so that strips are chosen at the zoomed scale. The drawer may already
        // exist, since it reads the transform from the list while drawing.
        painter.setFrame(frameEffect.transform, frameEffect.opacity);
    }
    drawer.whole();
}

// Records one layer and, unlike draw(), doesn't put a zoom's transform and opacity on the list.
// During a morph the overlay is empty, and outside one the fading layer is.
void MapRenderer::drawLayer(MapDrawList& painter, const MapFrame& frame, Layer layer) const {
    const MapFrameEffect frameEffect = effect(frame);
    FrameDrawer drawer(*this, painter, frame);
    if (frameEffect.morphProgress) {
        if (layer != Layer::overlay) {
            drawer.morph(*frameEffect.morph, *frameEffect.morphProgress,
                         layer == Layer::morphFading ? FrameDrawer::MorphPart::fading : FrameDrawer::MorphPart::all);
        }
        return;
    }
    if (layer == Layer::morphFading) {
        return;
    }
    if (layer == Layer::base) {
        drawer.base(Emphasis::none);
    } else {
        drawer.overlay();
    }
}

// Gives the position of the first shape with the highlighted node, not its id, or nothing when the
// current mode doesn't show that node.
std::optional<int> MapRenderer::highlightedShape(MapMode mode) const {
    if (!highlighted || !scene) {
        return std::nullopt;
    }
    const auto find = [this](const auto& shapes) -> std::optional<int> {
        const auto found = std::find_if(shapes.begin(), shapes.end(),
                                        [this](const auto& shape) { return shape.node == highlighted; });
        return found == shapes.end() ? std::nullopt : std::optional<int>(static_cast<int>(found - shapes.begin()));
    };
    return mode == MapMode::treemap ? find(scene->tiles) : find(scene->segments);
}

// Follows the cases of overlay(): the sweep and the hovered, highlighted and focused shapes.
// Something new drawn there needs its area added here. The result is empty when there is nothing
// to draw, as during a morph.
QRectF MapRenderer::overlayBounds(const MapFrame& frame) const {
    if (frame.animation && frame.animation->kind == MapAnimation::Kind::morph) {
        return {};
    }
    const QRectF whole(0, 0, std::max(scene->size.width, 0.0), std::max(scene->size.height, 0.0));
    QRectF bounds;
    // A live map's overlay is painted and handed to the screen on every
    // frame: only the part the sweep crosses, not the whole map.
    if (live) {
        bounds = liveSweepBounds(*scene, frame.mode, now - frame.liveStart);
    }
    const MapPoint center{whole.width() / 2, whole.height() / 2};
    auto shapeBounds = [&](int index) -> QRectF {
        if (index < 0) {
            return {};
        }
        const auto i = static_cast<size_t>(index);
        if (frame.mode == MapMode::treemap) {
            if (i >= scene->tiles.size()) return {};
            const TreemapRect& rect = scene->tiles[i].rect;
            return QRectF(rect.x, rect.y, rect.width, rect.height);
        }
        if (i >= scene->segments.size()) return {};
        const SunburstSegment& segment = scene->segments[i];
        // Without gap or inset and at the full outer radius, this outline encloses the ones used
        // for the emphasis and the focus ring of a fully grown segment.
        return segmentOutline(segment, QPointF(center.x, center.y), segment.outerRadius, 0, 0).boundingRect();
    };
    if (hovered) {
        bounds |= shapeBounds(*hovered);
    }
    if (const std::optional<int> shape = highlightedShape(frame.mode)) {
        bounds |= shapeBounds(*shape);
    }
    if (focused) {
        bounds |= shapeBounds(*focused);
    }
    if (bounds.isEmpty()) {
        return {};
    }
    // Strokes reach a few points beyond the shape.
    return bounds.adjusted(-4, -4, 4, 4).intersected(whole);
}

} // namespace dustmere::app
