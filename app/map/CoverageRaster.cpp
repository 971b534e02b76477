#include "map/CoverageRaster.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace dustmere::app {
namespace {

// Calls `f` with both flags as std::true_type or std::false_type, so that
// each of the four ways is built apart, with no test of them in its loops.
template <typename F> [[gnu::always_inline]] inline void withFlagsBuiltIn(bool first, bool second, F&& f) {
    if (first) {
        if (second) {
            f(std::true_type{}, std::true_type{});
        } else {
            f(std::true_type{}, std::false_type{});
        }
    } else if (second) {
        f(std::false_type{}, std::true_type{});
    } else {
        f(std::false_type{}, std::false_type{});
    }
}

// The first and last rows that a side upright from `top` to `bottom` crosses
// whole (from ceil(top) to bottom − 1, up to `lastRow`), when they are two
// or more; none otherwise.
constexpr std::pair<int, int> noWholeRows{std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
std::pair<int, int> wholeRows(float top, float bottom, int lastRow, float height) {
    const int first = static_cast<int>(std::ceil(std::max(top, 0.0f)));
    const int last = std::min(lastRow, static_cast<int>(std::min(bottom, height)) - 1);
    return last > first ? std::pair{first, last} : noWholeRows;
}

// Four rows of a line at once. Each lane works out what the scalar steps
// of one row would (the same operations on the same floats, which IEEE
// arithmetic rounds the same way in a lane as alone), so the cells get
// exactly the same sums; the processor works out four rows for a little
// more than the price of one. GCC's and Clang's vector types need no
// instructions beyond the x86-64 baseline.
using FourFloats = float __attribute__((vector_size(16)));
using FourInts = int __attribute__((vector_size(16)));

FourFloats fourOf(float value) { return FourFloats{value, value, value, value}; }
// std::min, std::max and std::clamp lane by lane, asking the same questions.
FourFloats laneMin(FourFloats a, FourFloats b) { return b < a ? b : a; }
FourFloats laneMax(FourFloats a, FourFloats b) { return a < b ? b : a; }
FourFloats laneClamp(FourFloats v, FourFloats low, FourFloats high) { return v < low ? low : (high < v ? high : v); }
FourInts laneTruncated(FourFloats v) { return __builtin_convertvector(v, FourInts); }
FourFloats laneFloats(FourInts v) { return __builtin_convertvector(v, FourFloats); }
// std::floor and std::ceil of coordinates, as whole numbers. The build
// targets the x86-64 baseline, which has no instruction for them. These
// give the same results for every value a row can hold (within the clip,
// far inside the range of int, where a float that truncates to i compares
// with i exactly); a true comparison is -1.
FourInts laneFloor(FourFloats v) {
    const FourInts truncated = laneTruncated(v);
    return truncated + (v < laneFloats(truncated));
}
FourInts laneCeil(FourFloats v) {
    const FourInts truncated = laneTruncated(v);
    return truncated - (v > laneFloats(truncated));
}

} // namespace

#if defined(__x86_64__)
#define DUSTMERE_BLEND_CLONES [[gnu::target_clones("avx2", "default")]]
#else
#define DUSTMERE_BLEND_CLONES
#endif

namespace coverage {

#if defined(__x86_64__)
// Two builds under one name, which only calls from this file reach through
// the loader's pick: overStepsLong() below is the one for the others.
[[gnu::target("default")]] void overStepsEight(QRgb* pixels, int count, const GradientSteps& steps, int64_t at,
                                                int64_t perStep) {
    overStepsHere(pixels, count, steps, at, perStep);
}

// Eight pixels at a time, their steps worked out from the ends rather than
// read from the table (a read for each pixel costs more than the sums):
// the same products, each channel's below 65536 in 16 bits, and then
// overFourOwn()'s sums (an opaque step's 256 − 255 leaves nothing of the
// pixel). Every position taken lies in the table (below 257 << 16), which
// 32 bits hold, and so does eight steps' move.
// Two pixels' steps in each half: their channels, 16 bits each, from the
// ends' and each pixel's k in all four of its channels.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i stepOf(__m256i start, __m256i end, __m256i k) {
    return _mm256_add_epi16(
        _mm256_srli_epi16(_mm256_mullo_epi16(start, _mm256_sub_epi16(_mm256_set1_epi16(256), k)), 8),
        _mm256_srli_epi16(_mm256_mullo_epi16(end, k), 8));
}

// 256 less each pixel's alpha, in all four of its channels.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i behindOf(__m256i channels) {
    return _mm256_sub_epi16(_mm256_set1_epi16(256),
                            _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(channels, 0xff), 0xff));
}

[[gnu::target("avx2")]] void overStepsEight(QRgb* pixels, int count, const GradientSteps& steps, int64_t at,
                                             int64_t perStep) {
    int i = 0;
    if (std::abs(perStep) < (int64_t(1) << 24)) {
        const auto step = static_cast<int32_t>(perStep);
        __m256i positions = _mm256_add_epi32(
            _mm256_set1_epi32(static_cast<int32_t>(at)),
            _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(step)));
        const __m256i eightSteps = _mm256_set1_epi32(8 * step);
        const __m256i zero = _mm256_setzero_si256();
        // The ends' channels in 16 bits, for two pixels in each half.
        const __m256i start = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int32_t>(steps.start)), zero);
        const __m256i end = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int32_t>(steps.end)), zero);
        for (; i + 8 <= count; i += 8) {
            const __m256i k = _mm256_srli_epi32(positions, 16);
            positions = _mm256_add_epi32(positions, eightSteps);
            const __m256i kTwice = _mm256_or_si256(k, _mm256_slli_epi32(k, 16));
            // Pixels 0, 1 | 4, 5 and 2, 3 | 6, 7, as the bytes unpack.
            const __m256i sourcesLow = stepOf(start, end, _mm256_unpacklo_epi32(kTwice, kTwice));
            const __m256i sourcesHigh = stepOf(start, end, _mm256_unpackhi_epi32(kTwice, kTwice));
            auto* run = reinterpret_cast<__m256i*>(pixels + i);
            const __m256i shown = _mm256_loadu_si256(run);
            const __m256i low = _mm256_srli_epi16(
                _mm256_mullo_epi16(_mm256_unpacklo_epi8(shown, zero), behindOf(sourcesLow)), 8);
            const __m256i high = _mm256_srli_epi16(
                _mm256_mullo_epi16(_mm256_unpackhi_epi8(shown, zero), behindOf(sourcesHigh)), 8);
            _mm256_storeu_si256(run, _mm256_add_epi32(_mm256_packus_epi16(low, high),
                                                      _mm256_packus_epi16(sourcesLow, sourcesHigh)));
        }
    }
    overStepsHere(pixels + i, count - i, steps, at + i * perStep, perStep);
}

void overStepsLong(QRgb* pixels, int count, const GradientSteps& steps, int64_t at, int64_t perStep) {
    overStepsEight(pixels, count, steps, at, perStep);
}
#else
void overStepsLong(QRgb* pixels, int count, const GradientSteps& steps, int64_t at, int64_t perStep) {
    overStepsHere(pixels, count, steps, at, perStep);
}
#endif

} // namespace coverage

namespace {
struct OneColor {
    QRgb color;
    void operator()(QRgb* run, int, int count, int, uint32_t amount) const {
        coverage::blendRun(run, count, color, amount);
    }
    void eightAlone(QRgb* run, const coverage::EightAmounts& amounts) const {
        coverage::overEachOfEight(run, color, amounts);
    }
};
} // namespace

// Built whole for each processor, the walk along the rows with the runs'
// blending: a call for each long run would cost the walk the registers it
// keeps its running sum in. The walk that keeps its runs for rows that
// repeat is built apart: in one function with it, the plain walk, which
// most shapes take, came out slower.
DUSTMERE_BLEND_CLONES [[gnu::flatten]] void CoverageRaster::blendWalked(const Pixels& pixels, QRgb color) {
    blendRows<false>(pixels, OneColor{color});
}

DUSTMERE_BLEND_CLONES [[gnu::flatten]] void CoverageRaster::blendRepeating(const Pixels& pixels, QRgb color) {
    blendRows<true>(pixels, OneColor{color});
}

void CoverageRaster::blend(const Pixels& pixels, QRgb premultipliedColor) {
    if (!wholes_.empty()) {
        blendRepeating(pixels, premultipliedColor);
    } else {
        blendWalked(pixels, premultipliedColor);
    }
    endBlend();
}

void CoverageRaster::begin(const QRect& clip) {
    clip_ = clip;
    // A row's cells: its columns and two beyond.
    const int rowCells = clip.width() + 2;
    // Blocks of at least eight cells (one look of the gap search), as many
    // as a row needs within the mask's 64 bits; a row holds whole blocks.
    blockShift_ = 3;
    while (((rowCells - 1) >> blockShift_) >= 64) {
        ++blockShift_;
    }
    const int blockCells = 1 << blockShift_;
    stride_ = (rowCells + blockCells - 1) / blockCells * blockCells;
    const size_t needed = static_cast<size_t>(stride_) * static_cast<size_t>(std::max(clip.height(), 0));
    if (cells_.size() < needed) {
        cells_.resize(needed, 0.0f); // cells are always left at zero
    }
    firstColumn_.assign(static_cast<size_t>(std::max(clip.height(), 0)), clip.width() + 1);
    lastColumn_.assign(static_cast<size_t>(std::max(clip.height(), 0)), -1);
    touchedBlocks_.assign(static_cast<size_t>(std::max(clip.height(), 0)), 0);
    firstRow_ = clip.height();
    lastRow_ = -1;
    if (runs_.size() < static_cast<size_t>(stride_)) {
        runs_.resize(static_cast<size_t>(stride_));
    }
    wholes_.clear();
}

void CoverageRaster::addPolygon(std::span<const QPointF> points) {
    for (size_t i = 0; i < points.size(); ++i) {
        addEdge(points[i], points[(i + 1) % points.size()]);
    }
}

void CoverageRaster::addQuad(QPointF a, QPointF b, QPointF c, QPointF d) {
    addEdge(a, b);
    addEdge(b, c);
    addEdge(c, d);
    addEdge(d, a);
}

// The edges' and the thin lines' cells are worked out in code built for each
// processor too: the same float steps (AVX2 alone fuses no multiply and add).
DUSTMERE_BLEND_CLONES void CoverageRaster::addEdge(QPointF from, QPointF to) {
    const auto width = static_cast<float>(clip_.width());
    const auto height = static_cast<float>(clip_.height());
    auto x0 = static_cast<float>(from.x() - clip_.left()), y0 = static_cast<float>(from.y() - clip_.top());
    auto x1 = static_cast<float>(to.x() - clip_.left()), y1 = static_cast<float>(to.y() - clip_.top());
    if (!(y0 != y1) || !std::isfinite(x0 + y0 + x1 + y1)) {
        return;
    }
    float direction = 1;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        direction = -1;
    }
    if (y1 <= 0 || y0 >= height) {
        return;
    }
    const float slope = (x1 - x0) / (y1 - y0);
    const int firstRow = static_cast<int>(std::max(y0, 0.0f));
    const int lastRow = std::min(static_cast<int>(std::ceil(std::min(y1, height))) - 1, clip_.height() - 1);
    firstRow_ = std::min(firstRow_, firstRow);
    lastRow_ = std::max(lastRow_, lastRow);
    // What lies left of the clip counts at its left edge; what lies right
    // of it never shows. Most edges lie inside and need no clamping.
    const bool inside = std::min(x0, x1) >= 0 && std::max(x0, x1) <= width;
    int* rowFirst = firstColumn_.data();
    int* rowLast = lastColumn_.data();
    // An upright edge (a tile's side) gives every row it crosses whole the
    // same two cells: kept as one deposit for them all, when they are two
    // or more. (Rows from ceil(y0) to y1 − 1 are whole.)
    const auto [wholeFirst, wholeLast] = x0 == x1 ? wholeRows(y0, y1, lastRow, height) : noWholeRows;
    std::optional<Whole> whole;
    // Deposits kept before this edge, which a row takes before its first edge.
    const bool taking = !wholes_.empty();
    // Four rows at a time (those past the last row are worked out and left).
    // Built for upright edges and for the others, which then take no look at
    // whole rows, and for a shape with deposits kept and without.
    const auto addRows = [&](auto upright, auto taking) __attribute__((always_inline)) {
        for (int row = firstRow; row <= lastRow; row += 4) {
            if (decltype(upright)::value && whole && row >= wholeFirst && row + 3 <= wholeLast) {
                continue;
            }
            const FourFloats rows = FourFloats{0, 1, 2, 3} + static_cast<float>(row);
            // Held within the edge, which changes only the rows past the last.
            const FourFloats top = laneMin(laneMax(rows, fourOf(y0)), fourOf(y1));
            const FourFloats bottom = laneMin(rows + 1, fourOf(y1));
            const FourFloats cover = (bottom - top) * direction;
            // Where the edge enters and leaves each row.
            FourFloats xa = fourOf(x0) + (top - y0) * slope;
            FourFloats xb = fourOf(x0) + (bottom - y0) * slope;
            if (!inside) {
                xa = laneClamp(xa, fourOf(0), fourOf(width));
                xb = laneClamp(xb, fourOf(0), fourOf(width));
            }
            const FourFloats left = laneMin(xa, xb);
            const FourFloats right = laneMax(xa, xb);
            const FourInts firstColumn = laneFloor(left);
            const FourFloats leftFloor = laneFloats(firstColumn);
            const FourInts ceiled = laneCeil(right);
            const FourInts lastColumn = ceiled < firstColumn + 1 ? firstColumn + 1 : ceiled;
            // Within one column: the part of the pixel right of the edge's middle.
            const FourFloats rightOfMiddle = leftFloor + 1 - (left + right) * 0.5f;
            // Across more: a pixel's coverage is the mean, across it, of a ramp
            // rising from 0 where the edge enters the row to the full cover
            // where it leaves; each cell holds the step from its left
            // neighbour: a corner of the ramp in the first and last columns,
            // and the same step, its slope, in every column between. (An
            // upright edge's step is infinite, and never used.)
            const FourFloats step = 1 / (right - left);
            const FourFloats enter = 1 - (left - leftFloor);
            const FourFloats leave = right - laneFloats(lastColumn) + 1;
            const FourFloats firstCorner = 0.5f * step * enter * enter;
            const FourFloats lastCorner = 0.5f * step * leave * leave;
            const int lanes = std::min(4, lastRow - row + 1);
            for (int lane = 0; lane < lanes; ++lane) {
                const int at = row + lane;
                const int from = firstColumn[lane];
                const int to = lastColumn[lane];
                const float rowCover = cover[lane];
                if (decltype(upright)::value && at >= wholeFirst && at <= wholeLast) {
                    // An upright edge's whole row lies in one column's two cells.
                    if (!whole) {
                        whole = Whole{wholeFirst, wholeLast, from, from + 1, 2,
                                      {from, from + 1, 0, 0},
                                      {rowCover * rightOfMiddle[lane], rowCover * (1 - rightOfMiddle[lane]), 0, 0}};
                    }
                    continue;
                }
                if (decltype(taking)::value && rowLast[at] < 0) {
                    takeWholes(at);
                }
                float* cells = cells_.data() + static_cast<size_t>(at) * static_cast<size_t>(stride_);
                if (to == from + 1) {
                    cells[from] += rowCover * rightOfMiddle[lane];
                    cells[from + 1] += rowCover * (1 - rightOfMiddle[lane]);
                } else {
                    const float first = firstCorner[lane];
                    const float last = lastCorner[lane];
                    cells[from] += rowCover * first;
                    if (to == from + 2) {
                        cells[from + 1] += rowCover * (1 - first - last);
                    } else {
                        const float rowStep = step[lane];
                        const float second =
                            rowStep * (enter[lane] + 0.5f); // the ramp's mean over the second column
                        cells[from + 1] += rowCover * (second - first);
                        const float middle = rowCover * rowStep;
                        for (int column = from + 2; column < to - 1; ++column) {
                            cells[column] += middle;
                        }
                        const float beforeLast = second + static_cast<float>(to - from - 3) * rowStep;
                        cells[to - 1] += rowCover * (1 - beforeLast - last);
                    }
                    cells[to] += rowCover * last;
                }
                rowFirst[at] = std::min(rowFirst[at], from);
                rowLast[at] = std::max(rowLast[at], to);
                touch(at, from, to);
            }
        }
    };
    withFlagsBuiltIn(x0 == x1, taking, addRows);
    if (whole) {
        keepWhole(*whole);
    }
}

} // namespace dustmere::app

namespace dustmere::app {

DUSTMERE_BLEND_CLONES void CoverageRaster::addThinLine(QPointF from, QPointF to, float width) {
    const float half = width / 2;
    auto x0 = static_cast<float>(from.x() - clip_.left()), y0 = static_cast<float>(from.y() - clip_.top());
    auto x1 = static_cast<float>(to.x() - clip_.left()), y1 = static_cast<float>(to.y() - clip_.top());
    if (!(half > 0) || !std::isfinite(x0 + y0 + x1 + y1)) {
        return;
    }
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    // The rows the line's box reaches, and its area in each by how much of
    // the box's height [y0 − half, y1 + half] the row holds.
    const float top = y0 - half;
    const float bottom = y1 + half;
    const auto height = static_cast<float>(clip_.height());
    if (bottom <= 0 || top >= height) {
        return; // most lines of a shape that reaches several bands lie in another one
    }
    const float length = std::hypot(x1 - x0, y1 - y0);
    if (length < 1e-6f) {
        return;
    }
    const float areaPerRow = width * length / (bottom - top);
    const bool level = !(y1 > y0);
    const float slope = level ? 0 : (x1 - x0) / (y1 - y0);
    const auto clipWidth = static_cast<float>(clip_.width());
    const int firstRow = static_cast<int>(std::max(top, 0.0f));
    const int lastRow = std::min(static_cast<int>(std::ceil(std::min(bottom, height))) - 1, clip_.height() - 1);
    int* rowFirst = firstColumn_.data();
    int* rowLast = lastColumn_.data();
    // What a row gets: the amounts deposited from column `from` to `to`.
    struct RowShare {
        int from;
        int to;
        float alone, firstAmount, lastAmount, density;
        bool paints;
    };
    // Deposits kept before this line, which a row takes before its first edge.
    const bool taking = !wholes_.empty();
    const auto deposit = [&](int at, const RowShare& share, auto withKept) __attribute__((always_inline)) {
        if (!share.paints) {
            return;
        }
        if (decltype(withKept)::value && rowLast[at] < 0) {
            takeWholes(at);
        }
        const int from = share.from;
        const int to = share.to;
        float* cells = cells_.data() + static_cast<size_t>(at) * static_cast<size_t>(stride_);
        if (from == to) {
            cells[from] += share.alone;
            cells[from + 1] -= share.alone;
        } else {
            cells[from] += share.firstAmount;
            if (to == from + 1) {
                cells[to] += share.lastAmount - share.firstAmount;
            } else {
                cells[from + 1] += share.density - share.firstAmount;
                cells[to] += share.lastAmount - share.density;
            }
            cells[to + 1] -= share.lastAmount;
        }
        rowFirst[at] = std::min(rowFirst[at], from);
        rowLast[at] = std::max(rowLast[at], to + 1);
        touch(at, from, to + 1);
    };
    // An upright line gives every row it crosses whole (from ceil(top) to
    // bottom − 1) the same share: kept as one deposit for them all, when
    // they are two or more. (Subtracting is adding the negated amount.)
    const bool upright = x0 == x1 && !level;
    const auto [wholeFirst, wholeLast] = upright ? wholeRows(top, bottom, lastRow, height) : noWholeRows;
    std::optional<Whole> whole;
    const auto wholeOf = [&](const RowShare& share) -> Whole {
        const int from = share.from;
        const int to = share.to;
        if (from == to) {
            return {wholeFirst, wholeLast, from, to + 1, 2, {from, from + 1, 0, 0}, {share.alone, -share.alone, 0, 0}};
        }
        if (to == from + 1) {
            return {wholeFirst, wholeLast, from, to + 1, 3, {from, to, to + 1, 0},
                    {share.firstAmount, share.lastAmount - share.firstAmount, -share.lastAmount, 0}};
        }
        return {wholeFirst,
                wholeLast,
                from,
                to + 1,
                4,
                {from, from + 1, to, to + 1},
                {share.firstAmount, share.density - share.firstAmount, share.lastAmount - share.density,
                 -share.lastAmount}};
    };
    bool wholeSeen = false;
    // Four rows at a time (those past the last row are worked out and left).
    // Built for upright lines and for the others, and for a shape with
    // deposits kept and without.
    const auto addRows = [&](auto alongUpright, auto withKept) __attribute__((always_inline)) {
        for (int row = firstRow; row <= lastRow; row += 4) {
            if (decltype(alongUpright)::value && wholeSeen && row >= wholeFirst && row + 3 <= wholeLast) {
                continue;
            }
            const int lanes = std::min(4, lastRow - row + 1);
            const FourFloats rows = FourFloats{0, 1, 2, 3} + static_cast<float>(row);
            const FourFloats rowTop = laneMax(rows, fourOf(top));
            const FourFloats rowBottom = laneMin(rows + 1, fourOf(bottom));
            const FourFloats area = fourOf(areaPerRow) * (rowBottom - rowTop);
            // The part of the line whose box reaches the row, widened by half
            // the width either side; a level line lies all in its rows.
            const FourFloats xa =
                level ? fourOf(x0)
                      : fourOf(x0) + (laneClamp(rowTop - half, fourOf(y0), fourOf(y1)) - y0) * slope;
            const FourFloats xb =
                level ? fourOf(x1)
                      : fourOf(x0) + (laneClamp(rowBottom + half, fourOf(y0), fourOf(y1)) - y0) * slope;
            const FourFloats left = laneMin(xa, xb) - half;
            const FourFloats right = laneMax(xa, xb) + half;
            const FourFloats shownLeft = laneMax(left, fourOf(0));
            const FourFloats shownRight = laneMin(right, fourOf(clipWidth));
            // Each pixel takes the share of the area over its part of [left, right];
            // a cell holds the step from its left neighbour.
            const FourFloats density = area / (right - left);
            // (Held within the clip, which changes only the rows the line's box
            // leaves out of it, so that no lane converts a number beyond int.)
            const FourInts first = laneTruncated(laneMin(shownLeft, fourOf(clipWidth)));
            const FourInts ceiled = laneCeil(laneMax(shownRight, fourOf(0))) - 1;
            const FourInts last = ceiled < first ? first : ceiled;
            const FourFloats alone = density * (shownRight - shownLeft);
            const FourFloats firstAmount = density * (laneFloats(first + 1) - shownLeft);
            const FourFloats lastAmount = density * (shownRight - laneFloats(last));
            const FourInts paints = (area > 0) & (shownRight > shownLeft);
            for (int lane = 0; lane < lanes; ++lane) {
                const RowShare share{first[lane],      last[lane],    alone[lane],      firstAmount[lane],
                                     lastAmount[lane], density[lane], paints[lane] != 0};
                const int at = row + lane;
                if (decltype(alongUpright)::value && at >= wholeFirst && at <= wholeLast) {
                    if (!wholeSeen && share.paints) {
                        whole = wholeOf(share);
                    }
                    wholeSeen = true;
                    continue;
                }
                deposit(at, share, withKept);
            }
        }
    };
    withFlagsBuiltIn(upright, taking, addRows);
    if (whole) {
        keepWhole(*whole);
    }
    // The blend walks these rows: one the line left out holds nothing,
    // and is passed over.
    firstRow_ = std::min(firstRow_, firstRow);
    lastRow_ = std::max(lastRow_, lastRow);
}

} // namespace dustmere::app
