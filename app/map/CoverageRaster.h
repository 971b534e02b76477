#pragma once

#include <QPointF>
#include <QRect>
#include <QRgb>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include <span>
#include <tuple>
#include <utility>
#include <vector>

namespace dustmere::app {

// An antialiased scan converter for the map's many small shapes. Polygon
// edges deposit the signed area they cover into a grid of cells; summing a
// row of cells from the left gives each pixel's coverage, which a shade then
// blends into the image. Coverage is the absolute winding clamped to 1, so
// overlapping parts of one shape (the pieces of a stroke) count once. The
// cost follows the edges and the pixels covered, with no set-up per shape
// beyond touching the rows it spans — QPainter's general rasterizer spends
// far longer per shape on thousands of small ones.
//
// Coordinates are device pixels; pixel (x, y) covers [x, x + 1) × [y, y + 1).
// One raster is used by one thread at a time.
class CoverageRaster {
public:
    // Rows of premultiplied ARGB32 pixels.
    struct Pixels {
        uchar* bits = nullptr;
        qsizetype bytesPerLine = 0;
        QRgb* row(int y) const { return reinterpret_cast<QRgb*>(bits + bytesPerLine * y); }
    };

    // Starts a shape drawn into `clip` (device pixels, within the image).
    void begin(const QRect& clip);
    void addPolygon(std::span<const QPointF> points);
    void addEdge(QPointF from, QPointF to);
    // A quadrilateral (for strokes); all quads of one stroke must turn the same way.
    void addQuad(QPointF a, QPointF b, QPointF c, QPointF d);
    // A line narrower than a pixel, `width` wide: its area (the width times
    // its length) is spread over the pixels within half the width of it, as
    // a box that size would spread it. One pass along the line where its
    // outline would take two, each as long; where pieces of a line meet,
    // the little area they share counts twice. Not to be mixed with polygons
    // in one shape.
    void addThinLine(QPointF from, QPointF to, float width);

    // Blends the shape into the pixels and clears the cells. The shade
    // paints runs of pixels that the shape covers alike:
    // `shade(pixels, x, count, y, amount)` blends its colours into the
    // `count` pixels from column x of row y, each covered amount / 256
    // (1 to 256): a run is the inside of a shape, or the gap between the two
    // sides of a stroke, so a shade works out what it can once a run.
    template <typename Shade> void blend(const Pixels& pixels, const Shade& shade);
    void blend(const Pixels& pixels, QRgb premultipliedColor);

private:
    QRect clip_;
    int stride_ = 0;
    std::vector<float> cells_;
    std::vector<int> firstColumn_; // per row of the clip; beyond the last column: nothing touched
    std::vector<int> lastColumn_;
    // Per row, a bit for each block of 1 << blockShift_ cells that an edge
    // wrote into: every other block holds zeros. A hairline rectangle leaves
    // a row's cells untouched between its two sides, which the walk along
    // the row jumps over rather than reads.
    std::vector<uint64_t> touchedBlocks_;
    int blockShift_ = 3;
    void touch(int row, int fromColumn, int toColumn) {
        const int first = fromColumn >> blockShift_;
        const int last = toColumn >> blockShift_;
        touchedBlocks_[static_cast<size_t>(row)] |= (~uint64_t(0) >> (63 - last)) & (~uint64_t(0) << first);
    }
    int firstRow_ = 0;
    int lastRow_ = -1;

    // A shape with upright sides (a tile, its hairline) gives every row an
    // upright side crosses whole the same cells: such a side's part of
    // those rows is kept as one deposit instead of being written into each
    // of them. A row that only such deposits reach is worked out at the
    // blend, and the rows after it that the same deposits reach, and no
    // other edge, take its runs again, with no walk along them and no cells
    // to clear. A row any other edge reaches takes the deposits kept so far
    // before that edge's (and those kept later as they come), so that its
    // cells add up in the order the edges came, as floats must.
    struct Whole {
        int firstRow;
        int lastRow;
        int from; // the columns it writes into
        int to;
        int count;
        std::array<int, 4> columns;
        std::array<float, 4> amounts;
    };
    std::vector<Whole> wholes_;
    struct Run {
        int column;
        int count;
        uint32_t amount;
    };
    std::vector<Run> runs_; // of the row walked last whose runs were kept; room for one a column
    size_t runCount_ = 0;
    float* rowCells(int row) { return cells_.data() + static_cast<size_t>(row) * static_cast<size_t>(stride_); }
    void deposit(int row, const Whole& whole) {
        float* cells = rowCells(row);
        for (int k = 0; k < whole.count; ++k) {
            cells[whole.columns[static_cast<size_t>(k)]] += whole.amounts[static_cast<size_t>(k)];
        }
        firstColumn_[static_cast<size_t>(row)] = std::min(firstColumn_[static_cast<size_t>(row)], whole.from);
        lastColumn_[static_cast<size_t>(row)] = std::max(lastColumn_[static_cast<size_t>(row)], whole.to);
        touch(row, whole.from, whole.to);
    }
    // Writes into a row no edge has written into yet the kept deposits that
    // reach it, in the order they came: before an edge writes its own, or
    // when the blend comes to the row.
    void takeWholes(int row) {
        for (const Whole& whole : wholes_) {
            if (whole.firstRow <= row && row <= whole.lastRow) {
                deposit(row, whole);
            }
        }
    }
    // Keeps a deposit for the rows from `whole.firstRow` to `whole.lastRow`,
    // and writes it at once into those of them an edge wrote into already.
    void keepWhole(const Whole& whole) {
        for (int row = whole.firstRow; row <= whole.lastRow; ++row) {
            if (lastColumn_[static_cast<size_t>(row)] >= 0) {
                deposit(row, whole);
            }
        }
        wholes_.push_back(whole);
    }
    // Whether kept deposits reach `row`, and the first row after it where
    // the deposits that reach a row change.
    std::pair<bool, int> wholesAt(int row) const {
        bool reached = false;
        int change = lastRow_ + 1;
        for (const Whole& whole : wholes_) {
            if (whole.firstRow > row) {
                change = std::min(change, whole.firstRow);
            } else if (row <= whole.lastRow) {
                reached = true;
                change = std::min(change, whole.lastRow + 1);
            }
        }
        return {reached, change};
    }
    // The walk along the rows; with `mayRepeat`, the rows that kept
    // deposits alone reach are worked out from them, and the runs of the
    // first of rows alike are blended again on the others.
    template <bool mayRepeat, typename Shade> void blendRows(const Pixels& pixels, const Shade& shade);
    // blend() of one colour, either way.
    void blendWalked(const Pixels& pixels, QRgb color);
    void blendRepeating(const Pixels& pixels, QRgb color);
    void endBlend() {
        firstRow_ = clip_.height();
        lastRow_ = -1;
        wholes_.clear();
    }
};

namespace coverage {

// Each channel of a premultiplied colour times amount / 256.
inline QRgb scaled(QRgb color, uint32_t amount) {
    const uint32_t redBlue = (((color & 0x00ff00ffu) * amount) >> 8) & 0x00ff00ffu;
    const uint32_t alphaGreen = (((color >> 8) & 0x00ff00ffu) * amount) & 0xff00ff00u;
    return redBlue | alphaGreen;
}

// Source over destination, both premultiplied.
inline QRgb over(QRgb source, QRgb destination) {
    return source + scaled(destination, 256 - qAlpha(source));
}

// Four pixels at a time, each channel widened to 16 bits: scaled() is each
// channel times the amount, shifted down by 8 (at most 255 · 256, which 16
// bits hold), so the lanes give exactly its results, and adding a
// premultiplied source never carries from one channel into the next. The
// compiler's own vectors of the one-pixel loops multiply in 32 bits, which
// the x86-64 baseline does slowly, and the treemap's translucent tiles
// cover whole screens. GCC's and Clang's vector types need nothing beyond
// the baseline.
using FourPixels = uint32_t __attribute__((vector_size(16)));
using PixelBytes = uint8_t __attribute__((vector_size(16)));
using WideChannels = uint16_t __attribute__((vector_size(32)));

// `sources` over the four pixels from `pixels`, each pixel's channels
// scaled by its own factor in `behind` (256 less its source's alpha).
inline void overFour(QRgb* pixels, FourPixels sources, const WideChannels& behind) {
    PixelBytes shown;
    std::memcpy(&shown, pixels, sizeof(shown));
    const WideChannels scaledDown = (__builtin_convertvector(shown, WideChannels) * behind) >> 8;
    const FourPixels blended = reinterpret_cast<FourPixels>(__builtin_convertvector(scaledDown, PixelBytes)) + sources;
    std::memcpy(pixels, &blended, sizeof(blended));
}

// One colour over eight pixels, `behind` in every channel. The bytes are
// widened and narrowed within each half of 16 (as the processor's own
// unpacking and packing work), two vectors of channels at once: the same
// sums as overFour's, for fewer steps a pixel.
inline void overEight(QRgb* pixels, QRgb source, const WideChannels& behind) {
    using EightPixelBytes = uint8_t __attribute__((vector_size(32)));
    using EightPixels = uint32_t __attribute__((vector_size(32)));
    EightPixelBytes shown;
    std::memcpy(&shown, pixels, sizeof(shown));
    const EightPixelBytes zero{};
    const auto low = reinterpret_cast<WideChannels>(__builtin_shufflevector(
        shown, zero, 0, 32, 1, 33, 2, 34, 3, 35, 4, 36, 5, 37, 6, 38, 7, 39, 16, 48, 17, 49, 18, 50, 19, 51, 20, 52, 21,
        53, 22, 54, 23, 55));
    const auto high = reinterpret_cast<WideChannels>(__builtin_shufflevector(
        shown, zero, 8, 40, 9, 41, 10, 42, 11, 43, 12, 44, 13, 45, 14, 46, 15, 47, 24, 56, 25, 57, 26, 58, 27, 59, 28, 60,
        29, 61, 30, 62, 31, 63));
    const auto lowBytes = reinterpret_cast<EightPixelBytes>((low * behind) >> 8);
    const auto highBytes = reinterpret_cast<EightPixelBytes>((high * behind) >> 8);
    const EightPixelBytes scaledDown = __builtin_shufflevector(
        lowBytes, highBytes, 0, 2, 4, 6, 8, 10, 12, 14, 32, 34, 36, 38, 40, 42, 44, 46, 16, 18, 20, 22, 24, 26, 28, 30,
        48, 50, 52, 54, 56, 58, 60, 62);
    const EightPixels blended =
        reinterpret_cast<EightPixels>(scaledDown) +
        EightPixels{source, source, source, source, source, source, source, source};
    std::memcpy(pixels, &blended, sizeof(blended));
}

// A translucent colour over `count` pixels, eight or four at a time.
inline void overColor(QRgb* pixels, int count, QRgb source) {
    const uint32_t behind = 256 - qAlpha(source);
    const auto lane = static_cast<uint16_t>(behind);
    const WideChannels factors = {lane, lane, lane, lane, lane, lane, lane, lane,
                                  lane, lane, lane, lane, lane, lane, lane, lane};
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        overEight(pixels + i, source, factors);
    }
    for (; i + 4 <= count; i += 4) {
        overFour(pixels + i, FourPixels{source, source, source, source}, factors);
    }
    for (; i < count; ++i) {
        pixels[i] = source + scaled(pixels[i], behind);
    }
}

// One colour over a run of `count` pixels covered amount / 256.
inline void blendRun(QRgb* pixels, int count, QRgb color, uint32_t amount) {
    const QRgb source = amount >= 256 ? color : scaled(color, amount);
    if (qAlpha(source) == 255) {
        std::fill_n(pixels, count, source);
        return;
    }
    if (count == 1) {
        // Most runs along a shape's edge or a thin line: one pixel, no
        // vector of factors to make.
        *pixels = over(source, *pixels);
        return;
    }
    overColor(pixels, count, source);
}

// Long runs of a gradient blend in code built twice, for the x86-64
// baseline and for processors with AVX2, which works on eight pixels'
// channels in one instruction where the baseline takes two; the loader
// picks one once. Either does the same integer arithmetic, to the same
// pixels. (A shape of one colour is blended whole in such code.)
constexpr int longRun = 16;

// Eight channels widened to 16 bits, two pixels' worth: a register of the
// baseline. GCC builds a 32-byte vector out of two of these lane by lane
// through memory, where the processor would wait for the stores.
using HalfChannels = uint16_t __attribute__((vector_size(16)));

// Four pixels' channels widened to 16 bits: pixels 0 and 1, then 2 and 3.
struct WidePixels {
    HalfChannels low;
    HalfChannels high;
};

inline WidePixels widened(FourPixels pixels) {
    const auto bytes = reinterpret_cast<PixelBytes>(pixels);
    const PixelBytes zero{};
    return {reinterpret_cast<HalfChannels>(__builtin_shufflevector(bytes, zero, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5,
                                                                   21, 6, 22, 7, 23)),
            reinterpret_cast<HalfChannels>(__builtin_shufflevector(bytes, zero, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28,
                                                                   13, 29, 14, 30, 15, 31))};
}

// Channels that each fit a byte, back into four pixels.
inline FourPixels narrowed(WidePixels wide) {
    const auto low = reinterpret_cast<PixelBytes>(wide.low);
    const auto high = reinterpret_cast<PixelBytes>(wide.high);
    return reinterpret_cast<FourPixels>(__builtin_shufflevector(low, high, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22,
                                                                24, 26, 28, 30));
}

// Each lane's value (below 65536) in both its halves.
inline FourPixels spreadOverHalves(FourPixels lanes) { return lanes | (lanes << 16); }

// Each lane's factor (below 65536) in all four channels of its pixel.
inline WidePixels factorsOf(FourPixels lanes) {
    const FourPixels doubled = spreadOverHalves(lanes);
    return {reinterpret_cast<HalfChannels>(__builtin_shufflevector(doubled, doubled, 0, 0, 1, 1)),
            reinterpret_cast<HalfChannels>(__builtin_shufflevector(doubled, doubled, 2, 2, 3, 3))};
}

// Four colours over the four pixels from `pixels`, each at its own alpha:
// overFour's sums. Where all four are opaque they hide what is there.
inline void overFourOwn(QRgb* pixels, FourPixels sources) {
    const FourPixels alphas = sources >> 24;
    if ((alphas[0] & alphas[1] & alphas[2] & alphas[3]) == 255) {
        std::memcpy(pixels, &sources, sizeof(sources));
        return;
    }
    const WidePixels behind = factorsOf(256 - alphas);
    FourPixels shown;
    std::memcpy(&shown, pixels, sizeof(shown));
    const WidePixels wide = widened(shown);
    const FourPixels blended = narrowed({(wide.low * behind.low) >> 8, (wide.high * behind.high) >> 8}) + sources;
    std::memcpy(pixels, &blended, sizeof(blended));
}

// Each pixel's own colour over it, covered whole: over(colors[i], pixels[i]).
inline void overRun(QRgb* pixels, const QRgb* colors, int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        FourPixels sources;
        std::memcpy(&sources, colors + i, sizeof(sources));
        overFourOwn(pixels + i, sources);
    }
    for (; i < count; ++i) {
        pixels[i] = over(colors[i], pixels[i]);
    }
}

// A linear gradient's 257 steps from `start` (step 0) to `end` (step 256),
// both premultiplied: each channel of step k is the start's scaled by
// 256 − k plus the end's scaled by k.
struct GradientSteps {
    QRgb start;
    QRgb end;
    std::array<QRgb, 257> table;

    // Four steps at a time, a channel in each 16-bit lane: scaled()'s
    // products (at most 255 · 256) and shifts, without the 32-bit
    // multiplies the baseline takes several instructions for. Made for
    // every band a gradient's shape reaches.
    GradientSteps(QRgb from, QRgb to) : start(from), end(to) {
        const WidePixels starts = widened(FourPixels{from, from, from, from});
        const WidePixels ends = widened(FourPixels{to, to, to, to});
        const HalfChannels four = {4, 4, 4, 4, 4, 4, 4, 4};
        const HalfChannels whole = {256, 256, 256, 256, 256, 256, 256, 256};
        HalfChannels low = {0, 0, 0, 0, 1, 1, 1, 1}; // each step's k in its pixel's channels
        HalfChannels high = {2, 2, 2, 2, 3, 3, 3, 3};
        for (size_t k = 0; k + 4 <= table.size(); k += 4) {
            const FourPixels steps = narrowed({((starts.low * (whole - low)) >> 8) + ((ends.low * low) >> 8),
                                               ((starts.high * (whole - high)) >> 8) + ((ends.high * high) >> 8)});
            std::memcpy(table.data() + k, &steps, sizeof(steps));
            low += four;
            high += four;
        }
        table.back() = scaled(start, 0) + scaled(end, 256);
    }
};

// A run covered whole by the steps of a gradient: the pixel at i takes
// steps.table[(at + i · perStep) >> 16], over it, as overRun would blend
// it. Every step taken must lie in the table.
inline void overStepsHere(QRgb* pixels, int count, const GradientSteps& gradient, int64_t at, int64_t perStep) {
    const QRgb* steps = gradient.table.data();
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const FourPixels sources = {steps[at >> 16], steps[(at + perStep) >> 16], steps[(at + 2 * perStep) >> 16],
                                    steps[(at + 3 * perStep) >> 16]};
        at += 4 * perStep;
        overFourOwn(pixels + i, sources);
    }
    for (; i < count; ++i, at += perStep) {
        pixels[i] = over(steps[at >> 16], pixels[i]);
    }
}
void overStepsLong(QRgb* pixels, int count, const GradientSteps& steps, int64_t at, int64_t perStep);
inline void overSteps(QRgb* pixels, int count, const GradientSteps& steps, int64_t at, int64_t perStep) {
    if (count >= longRun) {
        overStepsLong(pixels, count, steps, at, perStep);
    } else {
        overStepsHere(pixels, count, steps, at, perStep);
    }
}

// The first cell from `column` to `last` that holds a step, or last + 1.
// Cells without one are +0 (a step only ever adds to +0, and the sum of
// two opposite steps is +0 too), so eight at a time can be tested as bits.
inline int nextStep(const float* cells, int column, int last) {
    // Read as one vector of eight: read into an array, the words went
    // through memory on every step of a long gap.
    using EightCells = uint32_t __attribute__((vector_size(32)));
    while (column + 8 <= last + 1) {
        EightCells bits;
        std::memcpy(&bits, cells + column, sizeof(bits));
        const auto halves = __builtin_shufflevector(bits, bits, 0, 1, 2, 3) | __builtin_shufflevector(bits, bits, 4, 5, 6, 7);
        const auto quarters = __builtin_shufflevector(halves, halves, 0, 1) | __builtin_shufflevector(halves, halves, 2, 3);
        if ((quarters[0] | quarters[1]) != 0) {
            break;
        }
        column += 8;
    }
    while (column <= last && cells[column] == 0.0f) {
        ++column;
    }
    return column;
}

// The same, jumping over the blocks of `blockShift` cells that hold no
// step: those whose bit in `touched` is clear.
inline int nextStepTouched(const float* cells, int column, int last, uint64_t touched, int blockShift) {
    while (column <= last) {
        const int block = column >> blockShift;
        const uint64_t ahead = touched & (~uint64_t(0) << block);
        if (ahead == 0) {
            return last + 1;
        }
        const int next = __builtin_ctzll(ahead);
        if (next > block) {
            column = next << blockShift;
        }
        const int blockLast = std::min(last, ((next + 1) << blockShift) - 1);
        column = nextStep(cells, column, blockLast);
        if (column <= blockLast) {
            return column;
        }
    }
    return last + 1;
}

// Eight cells side by side, and the coverage of their pixels.
using EightFloats = float __attribute__((vector_size(32)));
using EightAmounts = int32_t __attribute__((vector_size(32)));

// Whether each of the eight cells from `cells` holds a step (ends the run
// of the pixel before it).
inline bool noneZero(const float* cells) {
    EightFloats values;
    std::memcpy(&values, cells, sizeof(values));
    const EightAmounts zero = values == EightFloats{};
    const auto halves = __builtin_shufflevector(zero, zero, 0, 1, 2, 3) | __builtin_shufflevector(zero, zero, 4, 5, 6, 7);
    const auto quarters = __builtin_shufflevector(halves, halves, 0, 1) | __builtin_shufflevector(halves, halves, 2, 3);
    return (quarters[0] | quarters[1]) == 0;
}

// The amounts / 256 that CoverageRaster::blend() works out of running sums,
// lane by lane (0 to 256). (Vectors of 32 bytes go by reference: the
// baseline passes them in memory either way.)
inline void amountsOf(const EightFloats& sums, EightAmounts& amounts) {
    const EightFloats covered = sums < 0 ? -sums : sums;
    const EightFloats one = {1, 1, 1, 1, 1, 1, 1, 1};
    const EightFloats capped = one < covered ? one : covered;
    amounts = __builtin_convertvector(capped * 256.0f + 0.5f, EightAmounts);
}

using EightPixels = uint32_t __attribute__((vector_size(32)));
using EightPixelBytes = uint8_t __attribute__((vector_size(32)));

// Eight pixels' channels widened within each half of 16 bytes, as
// overEight() widens them: `low` holds pixels 0, 1, 4 and 5, `high` 2, 3, 6
// and 7.
inline void widenEight(const EightPixels& pixels, WideChannels& low, WideChannels& high) {
    const auto bytes = reinterpret_cast<EightPixelBytes>(pixels);
    const EightPixelBytes zero{};
    low = reinterpret_cast<WideChannels>(__builtin_shufflevector(bytes, zero, 0, 32, 1, 33, 2, 34, 3, 35, 4, 36, 5, 37,
                                                                 6, 38, 7, 39, 16, 48, 17, 49, 18, 50, 19, 51, 20, 52,
                                                                 21, 53, 22, 54, 23, 55));
    high = reinterpret_cast<WideChannels>(__builtin_shufflevector(bytes, zero, 8, 40, 9, 41, 10, 42, 11, 43, 12, 44,
                                                                  13, 45, 14, 46, 15, 47, 24, 56, 25, 57, 26, 58, 27,
                                                                  59, 28, 60, 29, 61, 30, 62, 31, 63));
}

// widenEight()'s channels, each within a byte, back into eight pixels.
inline void narrowEight(const WideChannels& low, const WideChannels& high, EightPixels& pixels) {
    pixels = reinterpret_cast<EightPixels>(__builtin_shufflevector(
        reinterpret_cast<EightPixelBytes>(low), reinterpret_cast<EightPixelBytes>(high), 0, 2, 4, 6, 8, 10, 12, 14, 32,
        34, 36, 38, 40, 42, 44, 46, 16, 18, 20, 22, 24, 26, 28, 30, 48, 50, 52, 54, 56, 58, 60, 62));
}

// One colour over eight pixels, each a run of its own covered amounts[i] /
// 256, untouched where that is 0: blendRun()'s sums for a run of one pixel
// (an opaque source blended over a pixel hides it, as blendRun() stores it).
inline void overEachOfEight(QRgb* pixels, QRgb color, const EightAmounts& amounts) {
    // Each pixel's factor in all four of its channels.
    const auto parts = reinterpret_cast<EightPixels>(amounts);
    const EightPixels factors = parts | (parts << 16);
    const auto lowFactors = reinterpret_cast<WideChannels>(__builtin_shufflevector(factors, factors, 0, 0, 1, 1, 4, 4, 5, 5));
    const auto highFactors =
        reinterpret_cast<WideChannels>(__builtin_shufflevector(factors, factors, 2, 2, 3, 3, 6, 6, 7, 7));
    WideChannels colorLow;
    WideChannels colorHigh;
    widenEight(EightPixels{color, color, color, color, color, color, color, color}, colorLow, colorHigh);
    const WideChannels lowSources = (colorLow * lowFactors) >> 8;
    const WideChannels highSources = (colorHigh * highFactors) >> 8;
    // 256 less each source's alpha, in all four of its channels.
    const WideChannels full = {256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256};
    const WideChannels lowBehind =
        full - __builtin_shufflevector(lowSources, lowSources, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
    const WideChannels highBehind =
        full - __builtin_shufflevector(highSources, highSources, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
    EightPixels shown;
    std::memcpy(&shown, pixels, sizeof(shown));
    WideChannels shownLow;
    WideChannels shownHigh;
    widenEight(shown, shownLow, shownHigh);
    EightPixels behind;
    narrowEight((shownLow * lowBehind) >> 8, (shownHigh * highBehind) >> 8, behind);
    EightPixels sources;
    narrowEight(lowSources, highSources, sources);
    const EightPixels blended = behind + sources;
    const EightPixels result = amounts == 0 ? shown : blended;
    std::memcpy(pixels, &result, sizeof(result));
}

// Shades that blend eight runs of one pixel at once: `eightAlone(pixels,
// amounts)` blends the eight pixels from `pixels`, covered amounts[i] / 256
// each (untouched where that is 0), as eight calls for one pixel would.
template <typename Shade>
concept BlendsEightAlone = requires(const Shade& shade, QRgb* pixels, const EightAmounts& amounts) {
    shade.eightAlone(pixels, amounts);
};

// A colour for each pixel, `color(x, y)`, over a run: for shades that
// change from pixel to pixel with no work to share along a run.
template <typename Color> auto perPixel(const Color& color) {
    return [color](QRgb* pixels, int x, int count, int y, uint32_t amount) {
        for (int i = 0; i < count; ++i) {
            const QRgb shade = color(x + i, y);
            pixels[i] = amount >= 256 && qAlpha(shade) == 255
                            ? shade
                            : over(amount >= 256 ? shade : scaled(shade, amount), pixels[i]);
        }
    };
}

} // namespace coverage


template <typename Shade> void CoverageRaster::blend(const Pixels& target, const Shade& shade) {
    // Built twice, for shapes with deposits kept and for the others, which
    // then keep no runs.
    if (!wholes_.empty()) {
        blendRows<true>(target, shade);
    } else {
        blendRows<false>(target, shade);
    }
    endBlend();
}

template <bool mayRepeat, typename Shade>
[[gnu::always_inline]] inline void CoverageRaster::blendRows(const Pixels& target, const Shade& shade) {
    const int width = clip_.width();
    // The rows before `wholesChange` are reached by the same kept deposits
    // (or none); `repeats`: runs_ holds the runs of one of those that only
    // they reach.
    [[maybe_unused]] int wholesChange = firstRow_;
    [[maybe_unused]] bool reached = false;
    [[maybe_unused]] bool repeats = false;
    for (int row = firstRow_; row <= lastRow_; ++row) {
        const int y = clip_.top() + row;
        // Whether this row's runs are kept for the rows alike after it.
        [[maybe_unused]] bool keep = false;
        if constexpr (mayRepeat) {
            if (row >= wholesChange) {
                std::tie(reached, wholesChange) = wholesAt(row);
                repeats = false;
            }
            if (lastColumn_[static_cast<size_t>(row)] < 0) {
                if (!reached) {
                    continue;
                }
                if (repeats) {
                    QRgb* pixels = target.row(y) + clip_.left();
                    for (size_t k = 0; k < runCount_; ++k) {
                        const Run& run = runs_[k];
                        shade(pixels + run.column, clip_.left() + run.column, run.count, y, run.amount);
                    }
                    continue;
                }
                takeWholes(row);
                keep = row + 1 < wholesChange;
            }
        }
        const int first = firstColumn_[static_cast<size_t>(row)];
        const int touched = lastColumn_[static_cast<size_t>(row)];
        if (first > touched) {
            continue;
        }
        const int last = std::min(touched, width - 1);
        float* cells = rowCells(row);
        QRgb* pixels = target.row(y) + clip_.left();
        const uint64_t touchedBlocks = touchedBlocks_[static_cast<size_t>(row)];
        [[maybe_unused]] size_t runs = 0;
        [[maybe_unused]] bool kept = true; // every run of the row is in runs_
        float sum = 0;
        int column = first;
        [[maybe_unused]] bool previousAlone = false;
        while (column <= last) {
            sum += cells[column];
            cells[column] = 0;
            const float covered = sum < 0 ? -sum : sum;
            const auto amount = static_cast<uint32_t>(std::min(covered, 1.0f) * 256 + 0.5f);
            // Up to the next edge the coverage stays the same: the inside of
            // a shape, or the gap between the two sides of a stroke. Along an
            // edge the next cell is a step most often: one look settles it.
            int end = column + 1;
            const bool alone = !(end <= last && cells[end] == 0.0f);
            if (!alone) {
                end = coverage::nextStepTouched(cells, end + 1, last, touchedBlocks, blockShift_);
            }
            if (amount > 0) {
                if constexpr (mayRepeat) {
                    if (keep) {
                        runs_[runs++] = Run{column, end - column, std::min(amount, 256u)};
                    }
                }
                shade(pixels + column, clip_.left() + column, end - column, y, std::min(amount, 256u));
            }
            column = end;
            if constexpr (coverage::BlendsEightAlone<Shade>) {
                // Along a shallow edge each pixel is a run of its own: after
                // two such runs side by side, the rest of the stretch is
                // summed one cell after another, as above, and blended eight
                // pixels at once. (A shape's upright side makes one alone.)
                if (alone && previousAlone) {
                    while (column + 8 <= last && coverage::noneZero(cells + column + 1)) {
                        kept = false;
                        coverage::EightFloats sums;
                        for (int i = 0; i < 8; ++i) {
                            sum += cells[column + i];
                            sums[i] = sum;
                        }
                        std::fill_n(cells + column, 8, 0.0f);
                        coverage::EightAmounts amounts;
                        coverage::amountsOf(sums, amounts);
                        shade.eightAlone(pixels + column, amounts);
                        column += 8;
                    }
                }
                previousAlone = alone;
            }
        }
        for (int x = last + 1; x <= touched; ++x) {
            cells[x] = 0;
        }
        firstColumn_[static_cast<size_t>(row)] = width + 1;
        lastColumn_[static_cast<size_t>(row)] = -1;
        touchedBlocks_[static_cast<size_t>(row)] = 0;
        if constexpr (mayRepeat) {
            if (keep) {
                runCount_ = runs;
                repeats = kept;
            }
        }
    }
}

} // namespace dustmere::app
