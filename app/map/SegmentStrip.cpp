#include "map/SegmentStrip.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <vector>

namespace dustmere::app {
namespace {

// Four doubles side by side: a premultiplied colour, each channel 0 … 255
// (red, green, blue and alpha, a lane each), or a value in each of a
// strip's four tables. Each lane takes the steps a double alone would, so
// the sums are the same; the four take one instruction with AVX. Aligned
// as a double, as a list of them aligns its elements. (Vectors of 32 bytes
// go by reference: the baseline passes them in memory either way.)
using StripLanes = double __attribute__((vector_size(32), aligned(8)));
// A colour in a vector or a span: a template's argument would lose the
// lanes' alignment.
struct StripPaint {
    StripLanes lanes;
};

void stripPaintOf(QRgb color, StripLanes& paint) {
    paint = StripLanes{double(qRed(color)), double(qGreen(color)), double(qBlue(color)), double(qAlpha(color))};
}

struct StripInterval {
    double from = 0;
    double to = 0;
};

// Intervals in order of their starts, merged where they overlap.
std::vector<StripInterval> stripUnion(const std::vector<StripInterval>& intervals) {
    std::vector<StripInterval> merged;
    for (const StripInterval& interval : intervals) {
        if (!merged.empty() && interval.from <= merged.back().to) {
            merged.back().to = std::max(merged.back().to, interval.to);
        } else {
            merged.push_back(interval);
        }
    }
    return merged;
}

// Where a line starts (+1) or ends (-1) along the angle.
struct StripChange {
    double at = 0;
    double change = 0;
};

// The changes in order of their angles. They come in order, or nearly:
// the lines of a segment overlap only each other's and their neighbours',
// and each change out of order is moved back the few places it belongs,
// unless there are many.
void inOrder(std::vector<StripChange>& changes) {
    const size_t most = 8 * changes.size();
    size_t moves = 0;
    for (size_t i = 1; i < changes.size(); ++i) {
        if (!(changes[i].at < changes[i - 1].at)) {
            continue;
        }
        const StripChange moving = changes[i];
        size_t j = i;
        for (; j > 0 && moving.at < changes[j - 1].at; --j) {
            changes[j] = changes[j - 1];
        }
        changes[j] = moving;
        moves += i - j;
        if (moves > most) {
            std::sort(changes.begin(), changes.end(),
                      [](const StripChange& a, const StripChange& b) { return a.at < b.at; });
            return;
        }
    }
}

// The count of a zone's lines along the angle, and its running integral:
// how much of a stretch of the angle they cover.
class StripLines {
public:
    // `changes`: where each line starts and ends, in any order.
    StripLines(std::vector<StripChange>& changes, double from, double to) {
        inOrder(changes);
        at_.reserve(changes.size() + 2);
        counts_.reserve(at_.capacity());
        integrals_.reserve(at_.capacity());
        // The piece being counted, and the sums, run in registers rather
        // than through the vectors' last entries, each waiting on the last.
        at_.push_back(from);
        double pieceFrom = from;
        double count = 0;
        auto step = [&](double where, double change) {
            const double at = std::clamp(where, from, to);
            if (at > pieceFrom) {
                counts_.push_back(count);
                at_.push_back(at);
                pieceFrom = at;
            }
            count += change;
        };
        // Changes at one angle in any order: only their sum starts a piece.
        for (const StripChange& change : changes) {
            step(change.at, change.change);
        }
        counts_.push_back(count);
        at_.push_back(to);
        integrals_.resize(at_.size());
        double integral = 0;
        for (size_t i = 0; i + 1 < at_.size(); ++i) {
            integral += counts_[i] * (at_[i + 1] - at_[i]);
            integrals_[i + 1] = integral;
        }
        lastPiece_ = at_.size() - 2;
    }

    // The count's integral up to `angle`, and the count at it; `from`: the
    // piece to look from, moved on to the angle's (angles come in order).
    double integralTo(double angle, size_t& from) const {
        const size_t i = piece(angle, from);
        return integrals_[i] + counts_[i] * (angle - at_[i]);
    }
    double countAt(double angle, size_t& from) const { return counts_[piece(angle, from)]; }

private:
    size_t piece(double angle, size_t& from) const {
        while (from < lastPiece_ && at_[from + 1] <= angle) {
            ++from;
        }
        return from;
    }

    std::vector<double> at_;        // where each piece begins (and, last, where the run ends)
    std::vector<double> counts_;    // the lines' count from at_[i] to at_[i + 1]
    std::vector<double> integrals_; // of the count, from at_[0] to at_[i]
    size_t lastPiece_ = 0;
};

// The four tables side by side, a lane each: the zone beyond the fills,
// the rim and the middle's two ends. Each lane takes the steps its table
// alone would, so its sums are the same.
constexpr size_t stripTableCount = 4;
using StripMask = int64_t __attribute__((vector_size(32)));
using StripEntries = uint32_t __attribute__((vector_size(16)));

// A colour in each table: red, green, blue and alpha, a channel each.
struct StripColors {
    StripLanes channels[4];
};

// `top` in each table over `below`, into `below`.
void stripOver(const StripColors& top, StripColors& below) {
    const StripLanes behind = 1 - top.channels[3] / 255;
    for (size_t c = 0; c < 4; ++c) {
        below.channels[c] = top.channels[c] + below.channels[c] * behind;
    }
}

// `paint` over `shown` in each table, `amount` of it (each table's share of
// a pixel that its lines or fills cover, at most whole).
void stripOver(const StripLanes& paint, const StripLanes& amount, StripColors& shown) {
    StripColors top;
    for (size_t c = 0; c < 4; ++c) {
        top.channels[c] = paint[c] * amount;
    }
    stripOver(top, shown);
}

void stripClamp(StripLanes& value, double low, double high) {
    value = value < low ? low : (high < value ? high : value);
}

// A mean with its neighbours a quarter of a pixel either side: a pixel's
// square, seen along a ring, averages over more than a pixel's width
// wherever the ring runs aslant, and a pattern that repeats every pixel,
// or every diagonal of one, is all but gone from it. The mean over a pixel
// alone would keep the latter, and it would show as ripples. A table's
// colour in each lane: each channel rounded, and held from 0 to the alpha
// (the alpha to 255).
StripEntries stripSmoothed(const StripColors& before, const StripColors& mean, const StripColors& after) {
    using Channels = int32_t __attribute__((vector_size(16)));
    Channels rounded[4];
    for (size_t c = 0; c < 4; ++c) {
        const StripLanes smoothed = (before.channels[c] + mean.channels[c] + after.channels[c]) / 3;
        rounded[c] = __builtin_convertvector(smoothed + 0.5, Channels);
    }
    const Channels alpha = rounded[3] < 0 ? 0 : (255 < rounded[3] ? 255 : rounded[3]);
    StripEntries colors = __builtin_convertvector(alpha, StripEntries) << 24;
    for (size_t c = 0; c < 3; ++c) {
        Channels held = rounded[c] < 0 ? 0 : rounded[c];
        held = alpha < held ? alpha : held;
        colors |= __builtin_convertvector(held, StripEntries) << (16 - 8 * static_cast<int>(c));
    }
    return colors;
}

// What a pixel shows in each table's zone, at `count` angles `step` apart
// from the run's first, over a window of `2 * halfWindow` around each (of
// the part of it within the run), into `means`: the fills one call after
// another (neighbours of one colour in one call, covered together), each
// over what the calls before it left, then the hairlines over them at their
// coverage in the pixel (each line's own, added up and at most whole, as
// lines narrower than a pixel are covered; or their outline's, when wider).
// The fills reach into each table's window but the first's, which shows
// the lines alone. Each entry, smoothed, goes to `store(k, colours)`, a
// table's colour in each lane.
template <typename Store>
void stripTables(std::span<const StripSegment> run, std::span<const StripPaint> paints,
                 const std::array<const StripLines*, stripTableCount>& lines, const StripLanes& halfWindow, double step,
                 size_t count, const StripLanes& hairline, const Store& store) {
    // The last two means: each entry is smoothed once the one after it is known.
    StripColors older{};
    StripColors last{};
    const double from = run.front().start;
    const double to = run.back().end;
    constexpr StripMask showsFills = {0, -1, -1, -1};
    size_t firstFill = 0;
    std::array<size_t, stripTableCount> lowPiece{};
    std::array<size_t, stripTableCount> highPiece{};
    for (size_t k = 0; k < count; ++k) {
        const double angle = from + static_cast<double>(k) * step;
        StripLanes a = angle - halfWindow;
        StripLanes b = angle + halfWindow;
        stripClamp(a, from, to);
        stripClamp(b, from, to);
        const StripLanes width = b - a;
        const StripMask wide = width > 1e-12;
        // A table that shows no fills here (beyond them, or in a window of
        // no width) meets them with a window of no width: it overlaps none.
        const StripMask withFills = wide & showsFills;
        const StripLanes fillA = withFills ? a : angle;
        const StripLanes fillB = withFills ? b : angle;
        const StripLanes fillWidth = withFills ? width : 1;
        // Every fill that reaches into a window, once for all: the windows
        // are nested, and a fill outside one adds nothing to its table.
        const double low = std::min(std::min(a[0], a[1]), std::min(a[2], a[3]));
        const double high = std::max(std::max(b[0], b[1]), std::max(b[2], b[3]));
        StripColors shown{};
        while (firstFill < run.size() && run[firstFill].fillEnd <= low) {
            ++firstFill;
        }
        StripLanes covered{};
        size_t call = firstFill; // a segment of the call being gathered: its colour
        size_t i = firstFill;
        for (; i < run.size() && run[i].fillStart < high; ++i) {
            const StripLanes fillEnd = fillB < run[i].fillEnd ? fillB : run[i].fillEnd;
            const StripLanes fillStart = run[i].fillStart < fillA ? fillA : run[i].fillStart;
            const StripLanes overlap = fillEnd - fillStart;
            // A call that covers nothing in a table leaves it as it was.
            if (run[i].fill != run[call].fill) {
                stripOver(paints[call].lanes, covered > 1 ? 1 : covered, shown);
                covered = StripLanes{};
            }
            call = i;
            covered += (overlap < 0 ? 0 : overlap) / fillWidth;
        }
        if (i > firstFill) {
            stripOver(paints[call].lanes, covered > 1 ? 1 : covered, shown);
        }
        auto lineIntegral = [&](size_t t) {
            return lines[t]->integralTo(b[t], highPiece[t]) - lines[t]->integralTo(a[t], lowPiece[t]);
        };
        StripLanes lineCovered;
        if (wide[0] && wide[1] && wide[2] && wide[3]) {
            // Made in registers: written lane by lane, the vector would wait to be read back whole.
            lineCovered = StripLanes{lineIntegral(0), lineIntegral(1), lineIntegral(2), lineIntegral(3)} / width;
        } else {
            for (size_t t = 0; t < stripTableCount; ++t) {
                lineCovered[t] = wide[t] ? lineIntegral(t) / width[t] : lines[t]->countAt(a[t], lowPiece[t]);
            }
        }
        lineCovered = lineCovered < 0 ? 0 : (1 < lineCovered ? 1 : lineCovered);
        stripOver(hairline, lineCovered, shown);
        if (k > 0) {
            store(k - 1, stripSmoothed(k > 1 ? older : last, last, shown));
        }
        older = last;
        last = shown;
    }
    store(count - 1, stripSmoothed(count > 1 ? older : last, last, last));
}

// A print of what a strip's tables depend on, to compare kept strips by first.
uint64_t stripPrint(std::span<const StripSegment> run, const StripRing& ring, double pixelScale) {
    uint64_t print = 0xcbf29ce484222325u;
    auto mix = [&print](uint64_t bits) { print = (print ^ bits) * 0x100000001b3u + (print >> 29); };
    auto mixDouble = [&mix](double value) { mix(std::bit_cast<uint64_t>(value)); };
    for (const StripSegment& segment : run) {
        mixDouble(segment.start);
        mixDouble(segment.fillStart);
        mixDouble(segment.fillEnd);
        mix(segment.fill);
    }
    mixDouble(run.empty() ? 0 : run.back().end);
    for (const double value : {ring.center.x(), ring.center.y(), ring.fillInner, ring.fillOuter, ring.hairlineWidth,
                               pixelScale}) {
        mixDouble(value);
    }
    mix(ring.hairline);
    return print;
}

// Exactly equal (QPointF's own comparison allows for rounding).
bool sameStripRing(const StripRing& a, const StripRing& b) {
    return a.center.x() == b.center.x() && a.center.y() == b.center.y() && a.fillInner == b.fillInner &&
           a.fillOuter == b.fillOuter && a.hairlineWidth == b.hairlineWidth && a.hairline == b.hairline;
}

bool sameStripRun(std::span<const StripSegment> a, std::span<const StripSegment> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const StripSegment& x, const StripSegment& y) {
        return x.start == y.start && x.end == y.end && x.fillStart == y.fillStart && x.fillEnd == y.fillEnd &&
               x.fill == y.fill;
    });
}

} // namespace

bool isSubPixelSegment(const StripSegment& segment, const StripRing& ring, double pixelScale) {
    if (!(pixelScale > 0) || !(ring.fillOuter - ring.fillInner > ring.hairlineWidth)) {
        return false;
    }
    const double pixel = 1 / (ring.fillOuter * pixelScale); // a pixel's angle at the outer edge
    const double fill = segment.fillEnd - segment.fillStart;
    const double gaps = (segment.end - segment.start) - fill;
    return fill >= 0 && fill < pixel && gaps < pixel;
}

#if defined(__x86_64__)
#define DUSTMERE_STRIP_CLONES [[gnu::target_clones("avx2", "default")]] [[gnu::flatten]]
#else
#define DUSTMERE_STRIP_CLONES
#endif

// Built whole for each processor: with AVX2 the same sums in fewer
// instructions (three operands, no copies to keep one), and no fused
// multiply-adds, which AVX2 alone has none of: the same tables.
DUSTMERE_STRIP_CLONES std::shared_ptr<const MapRingShade> segmentStripShade(std::span<const StripSegment> run,
                                                                            const StripRing& ring, double pixelScale) {
    auto shade = std::make_shared<MapRingShade>();
    if (run.empty() || !(run.back().end > run.front().start) || !(pixelScale > 0)) {
        return shade;
    }
    // A line narrower than a pixel is covered as its area spread along it:
    // the lines along a fill's sides cover the middle of the ring, and with
    // the line along its arc the rim inside the fill's edge; outside it, the
    // arc only. A wider one is covered as its outline, which also reaches
    // around the fill's corners. Angles across a line, or a pixel, shrink
    // outwards: each table is worked out at its own distance.
    const double halfLine = ring.hairlineWidth / 2;
    const bool thin = ring.hairlineWidth * pixelScale < 1;
    const double from = run.front().start;
    const double to = run.back().end;
    // Entries a quarter of a pixel apart (at the middle of the ring) keep
    // what a pixel shows of a pattern that repeats every pixel or two.
    const double middle = (ring.fillInner + ring.fillOuter) / 2;
    shade->center = ring.center;
    shade->firstAngle = from;
    shade->step = 1 / (pixelScale * middle) / 4;
    const auto entries = static_cast<size_t>(std::ceil((to - from) / shade->step)) + 1;
    StripLanes hairline;
    stripPaintOf(ring.hairline, hairline);

    // Each fill as a paint once, rather than at every angle it reaches.
    std::vector<StripPaint> paints(run.size());
    for (size_t i = 0; i < run.size(); ++i) {
        stripPaintOf(run[i].fill, paints[i].lanes);
    }
    enum class Zone { beyond, rim, middle };
    auto linesOf = [&](Zone zone, double radius) {
        const double lineAngle = halfLine / radius;
        std::vector<StripChange> changes;
        changes.reserve(6 * run.size());
        if (thin) {
            // Each segment's in order, unless its lines overlap.
            for (const StripSegment& segment : run) {
                const double fillStart = segment.fillStart;
                const double fillEnd = segment.fillEnd;
                if (zone == Zone::beyond) {
                    changes.insert(changes.end(), {{fillStart, 1}, {fillEnd, -1}});
                } else if (zone == Zone::rim) {
                    changes.insert(changes.end(), {{fillStart - lineAngle, 1},
                                                   {fillStart, 1},
                                                   {fillStart + lineAngle, -1},
                                                   {fillEnd - lineAngle, 1},
                                                   {fillEnd, -1},
                                                   {fillEnd + lineAngle, -1}});
                } else {
                    changes.insert(changes.end(), {{fillStart - lineAngle, 1},
                                                   {fillStart + lineAngle, -1},
                                                   {fillEnd - lineAngle, 1},
                                                   {fillEnd + lineAngle, -1}});
                }
            }
            return StripLines(changes, from, to);
        }
        std::vector<StripInterval> lines;
        lines.reserve(2 * run.size());
        for (const StripSegment& segment : run) {
            const StripInterval before{segment.fillStart - lineAngle, segment.fillStart + lineAngle};
            const StripInterval after{segment.fillEnd - lineAngle, segment.fillEnd + lineAngle};
            if (zone != Zone::middle) {
                lines.push_back({before.from, after.to});
            } else {
                lines.insert(lines.end(), {before, after});
            }
        }
        for (const StripInterval& line : stripUnion(lines)) {
            changes.insert(changes.end(), {{line.from, 1}, {line.to, -1}});
        }
        return StripLines(changes, from, to);
    };
    shade->radii = {std::max(ring.fillInner - halfLine, 0.0), ring.fillInner, ring.fillInner + halfLine,
                    ring.fillOuter - halfLine, ring.fillOuter, ring.fillOuter + halfLine};
    const std::array<double, 6>& r = shade->radii;
    // The zones along the edges are a quarter of a point wide: the tables
    // worked out for the middle of the ring serve both edges. Across the
    // middle the lines' angles change as 1 / distance, near enough in
    // proportion to the distance over a ring's width.
    const std::array<double, stripTableCount> radii = {middle, middle, r[2], r[3]};
    const StripLines beyond = linesOf(Zone::beyond, middle);
    const StripLines rim = linesOf(Zone::rim, middle);
    const StripLines middleInner = linesOf(Zone::middle, r[2]);
    const StripLines middleOuter = linesOf(Zone::middle, r[3]);
    StripLanes halfWindow;
    for (size_t t = 0; t < stripTableCount; ++t) {
        halfWindow[t] = 1 / (pixelScale * std::max(radii[t], 1.0)) / 2;
    }
    shade->beyond.resize(entries);
    shade->rim.resize(entries);
    shade->middle.resize(entries);
    stripTables(run, paints, {&beyond, &rim, &middleInner, &middleOuter}, halfWindow, shade->step, entries, hairline,
                [&](size_t k, const StripEntries& colors) {
                    shade->beyond[k] = colors[0];
                    shade->rim[k] = colors[1];
                    shade->middle[k] = {colors[2], colors[3]};
                });
    return shade;
}

void StripShades::beginPaint() {
    const std::lock_guard lock(mutex_);
    ++paint_;
    std::erase_if(kept_, [this](const auto& entry) { return entry.second.lastPaint + 1 < paint_; });
}

std::shared_ptr<const MapRingShade> StripShades::shade(std::span<const StripSegment> run, const StripRing& ring,
                                                       double pixelScale) {
    const uint64_t print = stripPrint(run, ring, pixelScale);
    {
        const std::lock_guard lock(mutex_);
        for (auto [at, end] = kept_.equal_range(print); at != end; ++at) {
            Kept& kept = at->second;
            if (kept.pixelScale == pixelScale && sameStripRing(kept.ring, ring) && sameStripRun(kept.run, run)) {
                kept.lastPaint = paint_;
                return kept.shade;
            }
        }
    }
    // Worked out without the lock: the parts of a paint draw their strips side by side.
    auto shade = segmentStripShade(run, ring, pixelScale);
    const std::lock_guard lock(mutex_);
    kept_.emplace(print, Kept{std::vector<StripSegment>(run.begin(), run.end()), ring, pixelScale, shade, paint_});
    return shade;
}

size_t StripShades::size() const {
    const std::lock_guard lock(mutex_);
    return kept_.size();
}

} // namespace dustmere::app
