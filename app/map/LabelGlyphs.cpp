#include "map/LabelGlyphs.h"

#include <QGlyphRun>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>

namespace dustmere::app {
namespace {

// Each byte of `x` times `a` / 255, rounded as the raster engine rounds it.
inline uint32_t byteMul(uint32_t x, uint32_t a) {
    uint64_t t = ((uint64_t(x) | (uint64_t(x) << 24)) & 0x00ff00ff00ff00ffULL) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return uint32_t(t) | uint32_t(t >> 24);
}

// The colour scaled by the coverage, laid over the pixel.
inline uint32_t blendPlain(uint32_t pixel, uint32_t coverage, uint32_t color) {
    const uint32_t source = byteMul(color, coverage);
    return source + byteMul(pixel, 255 - qAlpha(source));
}

// A 16-bit channel times a 16-bit amount / 65535, rounded as the engine's vector code rounds it.
inline uint32_t mul65535(uint32_t x, uint32_t amount) {
    const uint32_t product = x * amount;
    return ((product + (product >> 16) + 0x8000) >> 16) & 0xffff;
}

// An opaque pixel and a colour in linear light (16 bits a channel: red,
// green, blue, alpha) mixed by the coverage, back to an 8-bit pixel.
inline uint32_t blendLinear(uint32_t pixel, uint32_t coverage, const uint32_t* source,
                            const GlyphGamma& gamma) {
    const uint32_t over = coverage * 257;
    const uint32_t under = (255 - coverage) * 257;
    const auto mixed = [&](uint32_t from, uint32_t target) {
        const uint32_t v = (mul65535(from, over) + mul65535(target, under)) & 0xffff;
        return v - (v >> 8);
    };
    const uint32_t red = gamma.fromLinear8[mixed(source[0], gamma.toLinear8[qRed(pixel)]) >> 4];
    const uint32_t green = gamma.fromLinear8[mixed(source[1], gamma.toLinear8[qGreen(pixel)]) >> 4];
    const uint32_t blue = gamma.fromLinear8[mixed(source[2], gamma.toLinear8[qBlue(pixel)]) >> 4];
    const uint32_t alpha = (mixed(source[3], 0xffff) + 0x80) >> 8;
    return (alpha << 24) | (red << 16) | (green << 8) | blue;
}

// A pixel as the engine blends a glyph's pixel in the pen: plainly where
// the coverage is whole or the pixel shows through, otherwise in linear light.
inline uint32_t blendPixel(uint32_t pixel, uint32_t coverage, const GlyphPen& pen) {
    if (coverage == 0) {
        return pixel;
    }
    if (coverage == 255 || !pen.gamma || pixel < 0xff000000) {
        return blendPlain(pixel, coverage, pen.color);
    }
    if (pen.color >= 0xff000000) {
        return blendLinear(pixel, coverage, pen.linear.data(), *pen.gamma);
    }
    // The colour laid over the pixel whole, then mixed with it by the coverage.
    const uint32_t covered = pen.color == 0 ? pixel : pen.color + byteMul(pixel, 255 - qAlpha(pen.color));
    const uint32_t source[4] = {pen.gamma->toLinear8[qRed(covered)], pen.gamma->toLinear8[qGreen(covered)],
                                pen.gamma->toLinear8[qBlue(covered)], uint32_t(qAlpha(covered)) * 257};
    return blendLinear(pixel, coverage, source, *pen.gamma);
}

// Sixteen-bit lanes times 16-bit lanes / 255, as byteMul rounds each byte.
inline __m128i lanesMul(__m128i x, __m128i a) {
    const __m128i t = _mm_mullo_epi16(x, a);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)), 8);
}

// Two pixels' worth of 16-bit lanes: the source scaled by each pixel's
// coverage, and the pixels scaled by what the source leaves through.
inline void blendTwo(__m128i& source, __m128i& pixels, __m128i color, __m128i coverage) {
    source = lanesMul(color, coverage);
    __m128i alpha = _mm_shufflelo_epi16(source, 0xff);
    alpha = _mm_shufflehi_epi16(alpha, 0xff);
    pixels = lanesMul(pixels, _mm_sub_epi16(_mm_set1_epi16(255), alpha));
}

bool sameMask(const auto& a, const auto& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height && a.coverage == b.coverage;
}

// Four pixels, each blended in the pen by its byte of `four`.
inline void blendFour(QRgb* pixels, uint32_t four, __m128i color16, const GlyphPen& pen) {
    const __m128i zero = _mm_setzero_si128();
    __m128i spread = _mm_cvtsi32_si128(static_cast<int>(four));
    spread = _mm_unpacklo_epi8(spread, spread);
    spread = _mm_unpacklo_epi16(spread, spread); // each coverage in its pixel's four bytes
    auto* at = reinterpret_cast<__m128i*>(pixels);
    const __m128i target = _mm_loadu_si128(at);
    __m128i sourceLow;
    __m128i sourceHigh;
    __m128i low = _mm_unpacklo_epi8(target, zero);
    __m128i high = _mm_unpackhi_epi8(target, zero);
    blendTwo(sourceLow, low, color16, _mm_unpacklo_epi8(spread, zero));
    blendTwo(sourceHigh, high, color16, _mm_unpackhi_epi8(spread, zero));
    // Added as whole 32-bit pixels, as the raster engine adds them.
    _mm_storeu_si128(at, _mm_add_epi32(_mm_packus_epi16(sourceLow, sourceHigh), _mm_packus_epi16(low, high)));
    // Opaque pixels partly covered take the gamma's blend instead.
    const __m128i opaque = _mm_cmpeq_epi32(_mm_srli_epi32(target, 24), _mm_set1_epi32(255));
    if (pen.gamma && _mm_movemask_epi8(opaque) != 0) {
        QRgb before[4];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(before), target);
        for (int i = 0; i < 4; ++i) {
            const uint32_t amount = (four >> (8 * i)) & 0xff;
            if (before[i] >= 0xff000000 && amount != 0 && amount != 255) {
                pixels[i] = blendPixel(before[i], amount, pen);
            }
        }
    }
}

} // namespace

void blendGlyphRow(QRgb* pixels, const uint8_t* coverage, int count, const GlyphPen& pen) {
    const __m128i color16 =
        _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(pen.color)), _mm_setzero_si128());
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        uint32_t four = 0;
        std::memcpy(&four, coverage + x, 4);
        if (four != 0) { // otherwise the pixels as they were
            blendFour(pixels + x, four, color16, pen);
        }
    }
    if (x < count) {
        // The last pixels in a group of four, the rest of it covering nothing.
        const int rest = count - x;
        uint32_t four = 0;
        QRgb group[4] = {};
        for (int i = 0; i < rest; ++i) {
            four |= uint32_t(coverage[x + i]) << (8 * i);
            group[i] = pixels[x + i];
        }
        blendFour(group, four, color16, pen);
        for (int i = 0; i < rest; ++i) {
            pixels[x + i] = group[i];
        }
    }
}

namespace {

// What the raster engine does with positions and clips: 26.6 fixed point
// cut toward zero, and a clip's edges rounded to the nearest pixel.
int fixed(double value) {
    return static_cast<int>(value * 64);
}

// Each glyph's fraction of a pixel across (in 64ths) and the pixel it is
// placed from, as the raster engine places it.
void placeGlyphs(const QTransform& device, QPointF origin, std::span<const QPointF> positions,
                 std::vector<int>& fractions, std::vector<QPoint>& at) {
    fractions.clear();
    at.clear();
    for (const QPointF& position : positions) {
        const QPointF point = device.map(origin + position);
        const int fx = fixed(point.x());
        const int fy = fixed(point.y());
        fractions.push_back(fx & 63);
        at.emplace_back(fx >> 6, (fy + 32) >> 6);
    }
}

QRect deviceClip(const QTransform& device, const QRectF& clip, QSize size) {
    const QRectF mapped = device.mapRect(clip);
    const int left = qRound(mapped.x());
    const int top = qRound(mapped.y());
    const int right = qRound(mapped.x() + mapped.width());
    const int bottom = qRound(mapped.y() + mapped.height());
    return QRect(left, top, right - left, bottom - top).intersected(QRect(QPoint(), size));
}

} // namespace

void drawGlyphsWithPainter(QImage& image, const QRawFont& face, const QList<quint32>& glyphs,
                           const QList<QPointF>& positions, QPointF origin, const QTransform& device,
                           const QRectF& clip, const QColor& color) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setTransform(device);
    painter.setClipRect(clip);
    painter.setPen(color);
    QGlyphRun run;
    run.setRawFont(face);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(origin, run);
}

GlyphPen::GlyphPen(const QColor& from, const GlyphGamma* withGamma) : gamma(withGamma) {
    const QRgba64 premultiplied = qPremultiply(from.rgba64());
    color = premultiplied.toArgb32();
    const uint32_t lanes[4] = {premultiplied.red(), premultiplied.green(), premultiplied.blue(),
                               premultiplied.alpha()};
    for (size_t i = 0; i < 4; ++i) {
        uint32_t v = lanes[i];
        if (gamma && premultiplied.isOpaque()) {
            v -= v >> 8;
            if (i < 3) {
                v = gamma->toLinear[v >> 4];
            }
            v = (v + (v >> 8)) & 0xffff;
        }
        linear[i] = v;
    }
}

LabelGlyphs::Scale* LabelGlyphs::scaleFor(const QFont& font, const QRawFont& face, const QTransform& device) {
    const double m11 = device.m11();
    const double m22 = device.m22();
    auto found = std::find_if(scales_.begin(), scales_.end(),
                              [&](const Scale& s) { return s.m11 == m11 && s.m22 == m22 && s.font == font; });
    if (found == scales_.end()) {
        if (scales_.size() == mostScales) {
            // A scale seen once goes first (a zoom's), then the oldest.
            const auto once = std::find_if(scales_.begin(), scales_.end(),
                                           [](const Scale& s) { return s.state == Scale::State::unchecked; });
            scales_.erase(once != scales_.end() ? once : scales_.begin());
        }
        Scale& added = scales_.emplace_back();
        added.font = font;
        added.m11 = m11;
        added.m22 = m22;
        added.firstPaint = paint_;
        return nullptr;
    }
    Scale& scale = *found;
    if (scale.firstPaint == paint_ || scale.state == Scale::State::unusable) {
        return nullptr;
    }
    if (scale.state == Scale::State::unchecked) {
        settle(scale, face);
        if (scale.state != Scale::State::drawn) {
            scale.masks.clear();
            return nullptr;
        }
    }
    return &scale;
}

void LabelGlyphs::settle(Scale& scale, const QRawFont& face) {
    GlyphVerdicts::Found found = verdicts_->find(scale.font, scale.m11, scale.m22, gammaValue_);
    if (found.yoursToCheck) {
        scale.verdict.usable = check(scale, face);
        verdicts_->record(scale.font, scale.m11, scale.m22, gammaValue_, scale.verdict);
        found.verdict = scale.verdict;
    }
    if (found.verdict) {
        scale.verdict = *found.verdict;
        scale.state = found.verdict->usable ? Scale::State::drawn : Scale::State::unusable;
    }
}

bool LabelGlyphs::capture(Scale& scale, const QRawFont& face, std::span<const quint32> glyphs,
                          std::span<const int> fractions, std::vector<Mask>& into) {
    // Each glyph in a cell of its own, its bounds and a margin wide.
    struct Cell {
        QRect rect;
        QPoint pixel; // where its position falls
    };
    const size_t count = glyphs.size();
    std::vector<Cell> cells(count);
    constexpr int margin = 3;
    constexpr int rowWidth = 1024;
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    QVector<QPointF> positions(static_cast<qsizetype>(count));
    QVector<quint32> indexes(glyphs.begin(), glyphs.end());
    for (size_t i = 0; i < count; ++i) {
        const QRectF bounds = face.boundingRect(glyphs[i]);
        const int left = static_cast<int>(std::floor(bounds.left() * scale.m11)) - margin;
        const int right = static_cast<int>(std::ceil(bounds.right() * scale.m11)) + margin + 1;
        const int top = static_cast<int>(std::floor(bounds.top() * scale.m22)) - margin;
        const int bottom = static_cast<int>(std::ceil(bounds.bottom() * scale.m22)) + margin;
        const QSize size(right - left + 1, bottom - top + 1);
        if (x + size.width() > rowWidth && x > 0) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        cells[i] = {QRect(QPoint(x, y), size), QPoint(x - left, y - top)};
        // In the middle of its 1/64 of a pixel: the transform's rounding keeps it there.
        positions[static_cast<qsizetype>(i)] =
            QPointF((cells[i].pixel.x() + (fractions[i] + 0.5) / 64) / scale.m11,
                    (cells[i].pixel.y() + 0.25 / 64) / scale.m22);
        x += size.width();
        rowHeight = std::max(rowHeight, size.height());
    }
    QImage scratch(rowWidth, y + rowHeight, QImage::Format_ARGB32_Premultiplied);
    if (scratch.isNull()) {
        return false;
    }
    scratch.fill(Qt::transparent);
    {
        QPainter painter(&scratch);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setTransform(QTransform(scale.m11, 0, 0, scale.m22, 0, 0));
        painter.setPen(Qt::white);
        QGlyphRun run;
        run.setRawFont(face);
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        painter.drawGlyphRun(QPointF(), run);
    }
    into.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const QRect& cell = cells[i].rect;
        int left = cell.right() + 1;
        int right = cell.left() - 1;
        int top = cell.bottom() + 1;
        int bottom = cell.top() - 1;
        for (int row = cell.top(); row <= cell.bottom(); ++row) {
            const auto* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(row));
            for (int column = cell.left(); column <= cell.right(); ++column) {
                const QRgb pixel = line[column];
                if (pixel == 0) {
                    continue;
                }
                // White drawn over nothing leaves the coverage in every channel; a glyph in colours does not.
                if (pixel != qAlpha(pixel) * 0x01010101U) {
                    return false;
                }
                left = std::min(left, column);
                right = std::max(right, column);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
        }
        const QRect inked(QPoint(left, top), QPoint(right, bottom));
        Mask& mask = into[i];
        mask = {};
        if (inked.isEmpty()) {
            continue;
        }
        if (inked.left() == cell.left() || inked.right() == cell.right() || inked.top() == cell.top() ||
            inked.bottom() == cell.bottom()) {
            return false; // beyond its bounds: it may reach another cell
        }
        mask.x = inked.left() - cells[i].pixel.x();
        mask.y = inked.top() - cells[i].pixel.y();
        mask.width = inked.width();
        mask.height = inked.height();
        mask.stride = (mask.width + 3) & ~3;
        mask.coverage.assign(static_cast<size_t>(mask.stride) * static_cast<size_t>(mask.height), 0);
        for (int row = 0; row < mask.height; ++row) {
            const auto* line =
                reinterpret_cast<const QRgb*>(scratch.constScanLine(inked.top() + row)) + inked.left();
            for (int column = 0; column < mask.width; ++column) {
                mask.coverage[static_cast<size_t>(row * mask.stride + column)] =
                    static_cast<uint8_t>(qAlpha(line[column]));
            }
        }
    }
    return true;
}

bool LabelGlyphs::check(Scale& scale, const QRawFont& face) {
    // Glyphs of several shapes, each at every 1/64 of a pixel across: the
    // fractions that draw the same glyphs share their masks (the font
    // engine draws a few places across a pixel apart, whatever the glyph).
    QList<quint32> shapes = face.glyphIndexesForString(QStringLiteral("Wg@m"));
    shapes.removeAll(0);
    if (shapes.size() < 4) {
        return false;
    }
    std::vector<quint32> glyphs;
    std::vector<int> fractions;
    for (const quint32 glyph : shapes) {
        for (int fraction = 0; fraction < 64; ++fraction) {
            glyphs.push_back(glyph);
            fractions.push_back(fraction);
        }
    }
    std::vector<Mask> masks;
    if (!capture(scale, face, glyphs, fractions, masks)) {
        return false;
    }
    for (int fraction = 0; fraction < 64; ++fraction) {
        int same = 0;
        while (same < fraction) {
            bool all = true;
            for (qsizetype g = 0; g < shapes.size() && all; ++g) {
                all = sameMask(masks[static_cast<size_t>(g * 64 + same)],
                               masks[static_cast<size_t>(g * 64 + fraction)]);
            }
            if (all) {
                break;
            }
            ++same;
        }
        scale.verdict.fraction[static_cast<size_t>(fraction)] = static_cast<uint8_t>(same);
        if (same == fraction) {
            for (qsizetype g = 0; g < shapes.size(); ++g) {
                const auto at = static_cast<size_t>(g * 64 + fraction);
                scale.masks.emplace((uint64_t(glyphs[at]) << 8) | uint64_t(fraction), masks[at]);
            }
        }
    }
    // A line of them, drawn both ways.
    QList<quint32> line;
    for (int i = 0; i < 3; ++i) {
        line.append(shapes);
    }
    scale.verdict.gammaBlended = sameAsPainter(scale, face, line, gamma());
    return scale.verdict.gammaBlended || sameAsPainter(scale, face, line, nullptr);
}

bool LabelGlyphs::sameAsPainter(Scale& scale, const QRawFont& face, const QList<quint32>& test,
                                const GlyphGamma* withGamma) {
    // A line of glyphs drawn both ways, overlapping, clipped, over opaque
    // and translucent pixels of every kind, in a translucent colour and an
    // opaque one: the same bytes, or QPainter draws this font at this scale.
    const QList<QPointF> advances = face.advancesForGlyphIndexes(test);
    QList<QPointF> positions;
    QPointF end;
    for (const QPointF& advance : advances) {
        positions.push_back(end);
        end += advance * 0.7;
    }
    const QSize size(static_cast<int>(end.x() * scale.m11) + 40,
                     static_cast<int>(face.pixelSize() * scale.m22 * 5) + 8);
    QImage expected(size, QImage::Format_ARGB32_Premultiplied);
    for (int row = 0; row < size.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(expected.scanLine(row));
        for (int column = 0; column < size.width(); ++column) {
            const int alpha = (column / 3 + row) % 2 == 0 ? 255 : (column * 7 + row * 13) % 256;
            line[column] =
                qPremultiply(qRgba((column * 5) % 256, (row * 11) % 256, (column + row) % 256, alpha));
        }
    }
    QImage drawn = expected.copy();
    const double unit = face.pixelSize();
    int line = 0;
    for (const QColor& color : {QColor(30, 60, 200, 190), QColor(250, 240, 20)}) {
        const GlyphPen pen(color, withGamma);
        for (const double shift : {0.0, 0.3, 0.55, 0.8}) {
            const QTransform device(scale.m11, 0, 0, scale.m22, 3 + shift * scale.m11, -0.4);
            const QPointF origin(0.13, unit * (1.1 + line++ * 0.45));
            const QRectF clip(0, unit * 0.5, end.x() * 0.8, unit * 4);
            drawGlyphsWithPainter(expected, face, test, positions, origin, device, clip, color);
            std::vector<int> fractions;
            std::vector<QPoint> at;
            placeGlyphs(device, origin, positions, fractions, at);
            std::vector<const Mask*> found;
            if (!masksFor(scale, face, test, fractions, found)) {
                return false;
            }
            blend(found, at, pen, deviceClip(device, clip, size),
                  {drawn.bits(), drawn.bytesPerLine(), drawn.size()});
        }
    }
    return expected == drawn;
}

const GlyphGamma* LabelGlyphs::gamma() {
    if (!gamma_ || gamma_->gamma != gammaValue_) {
        gamma_ = verdicts_->gammaFor(gammaValue_);
    }
    return gamma_.get();
}

bool LabelGlyphs::masksFor(Scale& scale, const QRawFont& face, std::span<const quint32> glyphs,
                           std::span<const int> fractions, std::vector<const Mask*>& into) {
    const auto keyOf = [&](size_t i) {
        return (uint64_t(glyphs[i]) << 8) | uint64_t(scale.verdict.fraction[static_cast<size_t>(fractions[i])]);
    };
    // Those not kept yet, drawn by QPainter together.
    std::vector<quint32> missing;
    std::vector<int> missingFractions;
    std::vector<uint64_t> missingKeys;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const uint64_t key = keyOf(i);
        if (!scale.masks.contains(key) &&
            std::find(missingKeys.begin(), missingKeys.end(), key) == missingKeys.end()) {
            missingKeys.push_back(key);
            missing.push_back(glyphs[i]);
            missingFractions.push_back(scale.verdict.fraction[static_cast<size_t>(fractions[i])]);
        }
    }
    if (!missing.empty()) {
        std::vector<Mask> captured;
        if (!capture(scale, face, missing, missingFractions, captured)) {
            return false;
        }
        for (size_t i = 0; i < missing.size(); ++i) {
            scale.masks.emplace(missingKeys[i], std::move(captured[i]));
        }
    }
    into.clear();
    for (size_t i = 0; i < glyphs.size(); ++i) {
        into.push_back(&scale.masks.find(keyOf(i))->second);
    }
    return true;
}

void LabelGlyphs::blend(const std::vector<const Mask*>& masks, std::span<const QPoint> at,
                        const GlyphPen& pen, const QRect& clip, const Target& target) {
    // Edges as whole numbers, the right and bottom ones past the last pixel: QRect::intersected is a call
    // into Qt.
    const int clipRight = clip.x() + clip.width();
    const int clipBottom = clip.y() + clip.height();
    for (size_t i = 0; i < masks.size(); ++i) {
        const Mask& mask = *masks[i];
        const int placedLeft = at[i].x() + mask.x;
        const int placedTop = at[i].y() + mask.y;
        const int left = std::max(placedLeft, clip.x());
        const int top = std::max(placedTop, clip.y());
        const int right = std::min(placedLeft + mask.width, clipRight);
        const int bottom = std::min(placedTop + mask.height, clipBottom);
        if (left >= right || top >= bottom) {
            continue;
        }
        // A whole row in whole groups of four where the pixels past its end
        // are the target's: its zero coverage leaves them as they were.
        const bool whole = left == placedLeft && right - left == mask.width &&
                           placedLeft + mask.stride <= target.size.width();
        const int count = whole ? mask.stride : right - left;
        for (int y = top; y < bottom; ++y) {
            auto* row = reinterpret_cast<QRgb*>(target.bits + target.bytesPerLine * y);
            const uint8_t* coverage =
                mask.coverage.data() + (y - placedTop) * mask.stride + (left - placedLeft);
            blendGlyphRow(row + left, coverage, count, pen);
        }
    }
}

bool LabelGlyphs::draw(const QFont& font, const QRawFont& face, const QTransform& device,
                       std::span<const quint32> glyphs, std::span<const QPointF> positions, QPointF origin,
                       const QColor& color, const QRectF& clip, const Target& target) {
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0 ||
        glyphs.size() != positions.size()) {
        return false;
    }
    // Larger glyphs QPainter fills as outlines, which may blend otherwise;
    // without the platform's gamma, text over opaque pixels is not blended alike.
    const double extent = face.pixelSize() * std::sqrt(device.m11() * device.m22());
    if (extent > 56 || ownGlyphSize_ || gammaValue_ <= 0) {
        return false;
    }
    Scale* scale = scaleFor(font, face, device);
    if (!scale) {
        return false;
    }
    if (scale->masks.size() >= mostMasks) {
        scale->masks.clear(); // before any is looked up: the label holds on to those it finds
    }
    placeGlyphs(device, origin, positions, fractions_, at_);
    if (!masksFor(*scale, face, glyphs, fractions_, found_)) {
        scale->state = Scale::State::unusable;
        scale->masks.clear();
        return false;
    }
    if (color.rgba64().alpha() == 0) {
        return true; // QPainter draws nothing in a transparent pen
    }
    const GlyphPen pen(color, scale->verdict.gammaBlended ? gamma() : nullptr);
    blend(found_, at_, pen, deviceClip(device, clip, target.size), target);
    return true;
}

} // namespace dustmere::app
