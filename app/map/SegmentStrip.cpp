#include "map/SegmentStrip.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <vector>

namespace dustmere::app {
namespace {

// A premultiplied colour, each channel 0 … 255: red, green, blue and
// alpha, a lane each. Each lane takes the steps a double alone would, so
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

// Each channel rounded, and held from 0 to the alpha (the alpha to 255).
QRgb stripRgbOf(const StripLanes& paint) {
    using Channels = int32_t __attribute__((vector_size(16)));
    const Channels rounded = __builtin_convertvector(paint + 0.5, Channels);
    const int32_t alpha = std::clamp(rounded[3], 0, 255);
    const Channels most = {alpha, alpha, alpha, 255};
    Channels held = rounded < 0 ? 0 : rounded;
    held = most < held ? most : held;
    const Channels placed = held << Channels{16, 8, 0, 24};
    return static_cast<QRgb>(placed[0] | placed[1] | placed[2] | placed[3]);
}

// `top` over `below`, into `below`.
void stripOver(const StripLanes& top, StripLanes& below) {
    const double behind = 1 - top[3] / 255;
    below = top + below * behind;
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

// The lines' starts (or ends) in order. The lines of one kind follow the
// segments, and come in order, or nearly: the kinds are merged, rather
// than all sorted, where the lines of a segment overlap its neighbours'.
std::vector<double> inOrder(const std::vector<StripInterval>& lines, size_t kinds, double StripInterval::*side) {
    std::vector<double> merged;
    std::vector<double> kind;
    std::vector<double> both;
    for (size_t k = 0; k < kinds; ++k) {
        kind.clear();
        for (size_t i = k; i < lines.size(); i += kinds) {
            kind.push_back(lines[i].*side);
        }
        both.resize(merged.size() + kind.size());
        std::merge(merged.begin(), merged.end(), kind.begin(), kind.end(), both.begin());
        merged.swap(both);
    }
    if (!std::is_sorted(merged.begin(), merged.end())) {
        std::sort(merged.begin(), merged.end());
    }
    return merged;
}

// What a run shows along the angle at one distance from the centre, pixel
// by pixel as the rasterizer paints it: the fills one call after another
// (neighbours of one colour in one call, covered together), each over what
// the calls before it left, then the hairlines over them at their coverage
// in the pixel (each line's own, added up and at most whole, as lines
// narrower than a pixel are covered; or their outline's, when wider).
class StripPattern {
public:
    // `paints`: each segment's fill as a paint, or none to show the lines
    // alone. `kinds`: the lines of each segment, one of each kind in turn.
    StripPattern(std::span<const StripSegment> run, const std::vector<StripInterval>& lines, size_t kinds,
                 std::span<const StripPaint> paints)
        : run_(run), paints_(paints), from_(run.front().start), to_(run.back().end) {
        // The lines' count along the angle, and its running integral.
        const std::vector<double> starts = inOrder(lines, kinds, &StripInterval::from);
        const std::vector<double> ends = inOrder(lines, kinds, &StripInterval::to);
        at_.reserve(starts.size() + ends.size() + 2);
        counts_.reserve(at_.capacity());
        integrals_.reserve(at_.capacity());
        // The piece being counted, and the sums, run in registers rather
        // than through the vectors' last entries, each waiting on the last.
        at_.push_back(from_);
        double pieceFrom = from_;
        double count = 0;
        auto step = [&](double where, double change) {
            const double at = std::clamp(where, from_, to_);
            if (at > pieceFrom) {
                counts_.push_back(count);
                at_.push_back(at);
                pieceFrom = at;
            }
            count += change;
        };
        // The two merged, an end before a start at the same angle.
        size_t start = 0;
        size_t end = 0;
        while (start < starts.size() || end < ends.size()) {
            if (end < ends.size() && (start == starts.size() || ends[end] <= starts[start])) {
                step(ends[end++], -1);
            } else {
                step(starts[start++], 1);
            }
        }
        counts_.push_back(count);
        at_.push_back(to_);
        integrals_.resize(at_.size());
        double integral = 0;
        for (size_t i = 0; i + 1 < at_.size(); ++i) {
            integral += counts_[i] * (at_[i + 1] - at_[i]);
            integrals_[i + 1] = integral;
        }
        lastPiece_ = at_.size() - 2;
    }

    // What a pixel over `window` around each of `count` angles `step` apart
    // from the run's first shows (of the part of it within the run), into `colors`.
    void means(double step, size_t count, double window, const StripLanes& hairline,
               std::vector<StripPaint>& colors) const {
        colors.resize(count);
        const double halfWindow = window / 2;
        const bool withFills = !paints_.empty();
        size_t firstFill = 0;
        size_t lowPiece = 0;
        size_t highPiece = 0;
        for (size_t k = 0; k < count; ++k) {
            const double angle = from_ + static_cast<double>(k) * step;
            const double a = std::clamp(angle - halfWindow, from_, to_);
            const double b = std::clamp(angle + halfWindow, from_, to_);
            const double width = b - a;
            StripLanes shown{};
            if (withFills && width > 1e-12) {
                while (firstFill < run_.size() && run_[firstFill].fillEnd <= a) {
                    ++firstFill;
                }
                fillsOver(firstFill, a, b, shown);
            }
            double covered = width > 1e-12 ? (integralTo(b, highPiece) - integralTo(a, lowPiece)) / width
                                           : counts_[piece(a, lowPiece)];
            covered = std::clamp(covered, 0.0, 1.0);
            stripOver(hairline * covered, shown);
            colors[k].lanes = shown;
        }
    }

private:
    // The fills from `first` on that reach into [a, b], call by call, over `shown`.
    void fillsOver(size_t first, double a, double b, StripLanes& shown) const {
        double covered = 0;
        size_t call = 0; // a segment of the call being gathered: its colour
        auto paintCall = [&] {
            const StripLanes& paint = paints_[call].lanes;
            const double amount = std::min(covered, 1.0);
            stripOver(paint * amount, shown);
        };
        for (size_t i = first; i < run_.size() && run_[i].fillStart < b; ++i) {
            const double overlap = std::min(run_[i].fillEnd, b) - std::max(run_[i].fillStart, a);
            if (covered > 0 && run_[i].fill != run_[call].fill) {
                paintCall();
                covered = 0;
            }
            call = i;
            covered += std::max(overlap, 0.0) / (b - a);
        }
        if (covered > 0) {
            paintCall();
        }
    }

    size_t piece(double angle, size_t& from) const {
        while (from < lastPiece_ && at_[from + 1] <= angle) {
            ++from;
        }
        return from;
    }

    double integralTo(double angle, size_t& from) const {
        const size_t i = piece(angle, from);
        return integrals_[i] + counts_[i] * (angle - at_[i]);
    }

    std::span<const StripSegment> run_;
    std::span<const StripPaint> paints_;
    double from_;
    double to_;
    std::vector<double> at_;        // where each piece begins (and, last, where the run ends)
    std::vector<double> counts_;    // the lines' count from at_[i] to at_[i + 1]
    std::vector<double> integrals_; // of the count, from at_[0] to at_[i]
    size_t lastPiece_ = 0;
};

// Each mean with its neighbours a quarter of a pixel either side: a
// pixel's square, seen along a ring, averages over more than a pixel's
// width wherever the ring runs aslant, and a pattern that repeats every
// pixel, or every diagonal of one, is all but gone from it. The mean over
// a pixel alone would keep the latter, and it would show as ripples. Each
// smoothed colour goes to `store(k, colour)`.
template <typename Store> void stripSmoothed(const std::vector<StripPaint>& means, const Store& store) {
    for (size_t k = 0; k < means.size(); ++k) {
        const StripPaint& before = means[k > 0 ? k - 1 : k];
        const StripPaint& after = means[k + 1 < means.size() ? k + 1 : k];
        store(k, stripRgbOf((before.lanes + means[k].lanes + after.lanes) / 3));
    }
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
    std::vector<StripInterval> lines;
    std::vector<StripPaint> means;
    auto table = [&](Zone zone, double radius, const auto& store) {
        const double lineAngle = halfLine / radius;
        lines.clear();
        lines.reserve(3 * run.size());
        for (const StripSegment& segment : run) {
            const StripInterval before{segment.fillStart - lineAngle, segment.fillStart + lineAngle};
            const StripInterval after{segment.fillEnd - lineAngle, segment.fillEnd + lineAngle};
            const StripInterval arc{segment.fillStart, segment.fillEnd};
            if (!thin && zone != Zone::middle) {
                lines.push_back({before.from, after.to});
            } else if (zone == Zone::middle) {
                lines.insert(lines.end(), {before, after});
            } else if (zone == Zone::rim) {
                lines.insert(lines.end(), {before, arc, after});
            } else {
                lines.push_back(arc);
            }
        }
        if (!thin) {
            lines = stripUnion(lines);
        }
        size_t kinds = 1;
        if (thin && zone == Zone::middle) {
            kinds = 2;
        } else if (thin && zone == Zone::rim) {
            kinds = 3;
        }
        StripPattern(run, lines, kinds,
                     zone != Zone::beyond ? std::span<const StripPaint>(paints) : std::span<const StripPaint>())
            .means(shade->step, entries, 1 / (pixelScale * std::max(radius, 1.0)), hairline, means);
        stripSmoothed(means, store);
    };
    shade->radii = {std::max(ring.fillInner - halfLine, 0.0), ring.fillInner, ring.fillInner + halfLine,
                    ring.fillOuter - halfLine, ring.fillOuter, ring.fillOuter + halfLine};
    const std::array<double, 6>& r = shade->radii;
    // The zones along the edges are a quarter of a point wide: the tables
    // worked out for the middle of the ring serve both edges.
    shade->beyond.resize(entries);
    shade->rim.resize(entries);
    shade->middle.resize(entries);
    table(Zone::beyond, middle, [&](size_t k, QRgb color) { shade->beyond[k] = color; });
    table(Zone::rim, middle, [&](size_t k, QRgb color) { shade->rim[k] = color; });
    // Across the middle the lines' angles change as 1 / distance, near
    // enough in proportion to the distance over a ring's width.
    table(Zone::middle, r[2], [&](size_t k, QRgb color) { shade->middle[k][0] = color; });
    table(Zone::middle, r[3], [&](size_t k, QRgb color) { shade->middle[k][1] = color; });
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
