#include "map/LabelGlyphs.h"

#include <QGlyphRun>
#include <QPainter>

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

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

// An 8-bit pixel's channels in linear light, 16 bits each: red, green, blue, alpha.
inline std::array<uint32_t, 4> linearOf(QRgb pixel, const GlyphGamma& gamma) {
    std::array<uint32_t, 4> lanes{};
    const uint32_t channels[3] = {uint32_t(qRed(pixel)), uint32_t(qGreen(pixel)), uint32_t(qBlue(pixel))};
    for (int i = 0; i < 3; ++i) {
        const uint32_t v = gamma.toLinear[channels[i] << 4];
        lanes[static_cast<size_t>(i)] = (v + (v >> 8)) & 0xffff;
    }
    lanes[3] = uint32_t(qAlpha(pixel)) * 257;
    return lanes;
}

// A 16-bit channel times a 16-bit amount / 65535, rounded as the engine's vector code rounds it.
inline uint32_t mul65535(uint32_t x, uint32_t amount) {
    const uint32_t product = x * amount;
    return ((product + (product >> 16) + 0x8000) >> 16) & 0xffff;
}

// The colour and an opaque pixel mixed in linear light by the coverage.
inline uint32_t blendLinear(uint32_t pixel, uint32_t coverage, const std::array<uint32_t, 4>& source,
                            const GlyphGamma& gamma) {
    const std::array<uint32_t, 4> target = linearOf(pixel, gamma);
    uint32_t out[4];
    for (size_t i = 0; i < 4; ++i) {
        uint32_t v = (mul65535(source[i], coverage * 257) + mul65535(target[i], (255 - coverage) * 257)) & 0xffff;
        v -= v >> 8;
        if (i < 3) {
            v = gamma.fromLinear[v >> 4];
        }
        out[i] = std::min<uint32_t>((v + 0x80) >> 8, 255);
    }
    return qRgba(static_cast<int>(out[0]), static_cast<int>(out[1]), static_cast<int>(out[2]), static_cast<int>(out[3]));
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
        return blendLinear(pixel, coverage, {pen.linear[0], pen.linear[1], pen.linear[2], pen.linear[3]}, *pen.gamma);
    }
    // The colour laid over the pixel whole, then mixed with it by the coverage.
    const uint32_t covered = pen.color == 0 ? pixel : pen.color + byteMul(pixel, 255 - qAlpha(pen.color));
    return blendLinear(pixel, coverage, linearOf(covered, *pen.gamma), *pen.gamma);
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

// What the raster engine does with positions and clips: 26.6 fixed point
// cut toward zero, and a clip's edges rounded to the nearest pixel.
int fixed(double value) { return static_cast<int>(value * 64); }

QRect deviceClip(const QTransform& device, const QRectF& clip, QSize size) {
    const QRectF mapped = device.mapRect(clip);
    const int left = qRound(mapped.x());
    const int top = qRound(mapped.y());
    const int right = qRound(mapped.x() + mapped.width());
    const int bottom = qRound(mapped.y() + mapped.height());
    return QRect(left, top, right - left, bottom - top).intersected(QRect(QPoint(), size));
}

} // namespace

GlyphGamma::GlyphGamma(double value) : gamma(value) {
    for (size_t i = 0; i < toLinear.size(); ++i) {
        const double at = static_cast<double>(i) / (255 * 16);
        toLinear[i] = static_cast<uint16_t>(qRound(std::pow(at, gamma) * (255 * 256)));
        fromLinear[i] = static_cast<uint16_t>(qRound(std::pow(at, 1 / gamma) * (255 * 256)));
    }
}

GlyphPen::GlyphPen(const QColor& from, const GlyphGamma* withGamma) : gamma(withGamma) {
    const QRgba64 premultiplied = qPremultiply(from.rgba64());
    color = premultiplied.toArgb32();
    const uint32_t lanes[4] = {premultiplied.red(), premultiplied.green(), premultiplied.blue(), premultiplied.alpha()};
    for (size_t i = 0; i < 4; ++i) {
        uint32_t v = lanes[i];
        if (gamma && premultiplied.isOpaque()) {
            v -= v >> 8;
            if (i < 3) {
                v = gamma->toLinear[v >> 4];
            }
            v = (v + (v >> 8)) & 0xffff;
        }
        linear[i] = static_cast<uint16_t>(v);
    }
}

void blendGlyphRow(QRgb* pixels, const uint8_t* coverage, int count, const GlyphPen& pen) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i color16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(pen.color)), zero);
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        uint32_t four = 0;
        std::memcpy(&four, coverage + x, 4);
        if (four == 0) {
            continue; // the pixels as they were
        }
        __m128i spread = _mm_cvtsi32_si128(static_cast<int>(four));
        spread = _mm_unpacklo_epi8(spread, spread);
        spread = _mm_unpacklo_epi16(spread, spread); // each coverage in its pixel's four bytes
        auto* at = reinterpret_cast<__m128i*>(pixels + x);
        const __m128i target = _mm_loadu_si128(at);
        // Over opaque pixels, partly covered, the gamma's blend instead.
        const bool linear = pen.gamma && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(target, 24), _mm_set1_epi32(255))) != 0;
        __m128i sourceLow;
        __m128i sourceHigh;
        __m128i low = _mm_unpacklo_epi8(target, zero);
        __m128i high = _mm_unpackhi_epi8(target, zero);
        blendTwo(sourceLow, low, color16, _mm_unpacklo_epi8(spread, zero));
        blendTwo(sourceHigh, high, color16, _mm_unpackhi_epi8(spread, zero));
        // Added as whole 32-bit pixels, as the raster engine adds them.
        _mm_storeu_si128(at, _mm_add_epi32(_mm_packus_epi16(sourceLow, sourceHigh), _mm_packus_epi16(low, high)));
        if (linear) {
            QRgb before[4];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(before), target);
            for (int i = 0; i < 4; ++i) {
                const uint32_t amount = coverage[x + i];
                if (before[i] >= 0xff000000 && amount != 0 && amount != 255) {
                    pixels[x + i] = blendPixel(before[i], amount, pen);
                }
            }
        }
    }
    for (; x < count; ++x) {
        pixels[x] = blendPixel(pixels[x], coverage[x], pen);
    }
}

LabelGlyphs::Scale* LabelGlyphs::scaleFor(const QFont& font, const QRawFont& face, const QTransform& device) {
    const double m11 = device.m11();
    const double m22 = device.m22();
    auto found = std::find_if(scales_.begin(), scales_.end(),
                              [&](const Scale& s) { return s.m11 == m11 && s.m22 == m22 && s.font == font; });
    if (found == scales_.end()) {
        if (scales_.size() == mostScales) {
            scales_.erase(scales_.begin());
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
        scale.state = check(scale, face) ? Scale::State::drawn : Scale::State::unusable;
        if (scale.state == Scale::State::unusable) {
            scale.masks.clear();
            return nullptr;
        }
    }
    return &scale;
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
        positions[static_cast<qsizetype>(i)] = QPointF((cells[i].pixel.x() + (fractions[i] + 0.5) / 64) / scale.m11,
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
        QRect inked;
        for (int row = cell.top(); row <= cell.bottom(); ++row) {
            const auto* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(row));
            for (int column = cell.left(); column <= cell.right(); ++column) {
                const QRgb pixel = line[column];
                if (pixel == 0) {
                    continue;
                }
                // White drawn over nothing leaves the coverage in every channel; a glyph in colours does not.
                if (qRed(pixel) != qAlpha(pixel) || qGreen(pixel) != qAlpha(pixel) || qBlue(pixel) != qAlpha(pixel)) {
                    return false;
                }
                inked |= QRect(column, row, 1, 1);
            }
        }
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
        mask.coverage.resize(static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height));
        for (int row = 0; row < mask.height; ++row) {
            const auto* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(inked.top() + row)) + inked.left();
            for (int column = 0; column < mask.width; ++column) {
                mask.coverage[static_cast<size_t>(row * mask.width + column)] = static_cast<uint8_t>(qAlpha(line[column]));
            }
        }
    }
    return true;
}

bool LabelGlyphs::check(Scale& scale, const QRawFont& face) {
    // Glyphs of many shapes, each at every 1/64 of a pixel across: the
    // fractions that draw the same glyphs share their masks.
    QList<quint32> test = face.glyphIndexesForString(QStringLiteral("Wg@m0ae,jfiKy"));
    test.removeAll(0);
    if (test.isEmpty()) {
        return false;
    }
    std::vector<quint32> glyphs;
    std::vector<int> fractions;
    for (const quint32 glyph : test) {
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
            for (qsizetype g = 0; g < test.size() && all; ++g) {
                all = sameMask(masks[static_cast<size_t>(g * 64 + same)], masks[static_cast<size_t>(g * 64 + fraction)]);
            }
            if (all) {
                break;
            }
            ++same;
        }
        scale.fraction[static_cast<size_t>(fraction)] = static_cast<uint8_t>(same);
        if (same == fraction) {
            for (qsizetype g = 0; g < test.size(); ++g) {
                const auto at = static_cast<size_t>(g * 64 + fraction);
                scale.masks.emplace((uint64_t(glyphs[at]) << 8) | uint64_t(fraction), masks[at]);
            }
        }
    }
    const GlyphGamma* const withGamma = gamma();
    scale.gammaBlended = withGamma && sameAsPainter(scale, face, test, withGamma);
    return scale.gammaBlended || sameAsPainter(scale, face, test, nullptr);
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
    const QSize size(static_cast<int>(end.x() * scale.m11) + 40, static_cast<int>(face.pixelSize() * scale.m22 * 5) + 8);
    QImage expected(size, QImage::Format_ARGB32_Premultiplied);
    for (int row = 0; row < size.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(expected.scanLine(row));
        for (int column = 0; column < size.width(); ++column) {
            const int alpha = (column / 3 + row) % 2 == 0 ? 255 : (column * 7 + row * 13) % 256;
            line[column] = qPremultiply(qRgba((column * 5) % 256, (row * 11) % 256, (column + row) % 256, alpha));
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
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setTransform(device);
            painter.setClipRect(clip);
            painter.setPen(color);
            QGlyphRun run;
            run.setRawFont(face);
            run.setGlyphIndexes(test);
            run.setPositions(positions);
            painter.drawGlyphRun(origin, run);
            painter.end();
            std::vector<const Mask*> found;
            std::vector<QPoint> at;
            for (qsizetype i = 0; i < test.size(); ++i) {
                const QPointF point = device.map(origin + positions[i]);
                const int fx = fixed(point.x());
                const int fy = fixed(point.y());
                const Mask* mask = this->mask(scale, face, test[i], fx & 63);
                if (!mask) {
                    return false;
                }
                found.push_back(mask);
                at.emplace_back(fx >> 6, (fy + 32) >> 6);
            }
            blend(found, at, pen, deviceClip(device, clip, size), {drawn.bits(), drawn.bytesPerLine(), drawn.size()});
        }
    }
    return expected == drawn;
}

const GlyphGamma* LabelGlyphs::gamma() {
    if (gammaValue_ <= 0) {
        return nullptr;
    }
    if (!gamma_ || gamma_->gamma != gammaValue_) {
        gamma_ = std::make_unique<GlyphGamma>(gammaValue_);
    }
    return gamma_.get();
}

const LabelGlyphs::Mask* LabelGlyphs::mask(Scale& scale, const QRawFont& face, quint32 glyph, int fraction) {
    const int shared = scale.fraction[static_cast<size_t>(fraction)];
    const uint64_t key = (uint64_t(glyph) << 8) | uint64_t(shared);
    const auto found = scale.masks.find(key);
    if (found != scale.masks.end()) {
        return &found->second;
    }
    std::vector<Mask> captured;
    const quint32 glyphs[] = {glyph};
    const int fractions[] = {shared};
    if (!capture(scale, face, glyphs, fractions, captured)) {
        return nullptr;
    }
    return &scale.masks.emplace(key, std::move(captured.front())).first->second;
}

void LabelGlyphs::blend(const std::vector<const Mask*>& masks, std::span<const QPoint> at, const GlyphPen& pen,
                        const QRect& clip, const Target& target) {
    for (size_t i = 0; i < masks.size(); ++i) {
        const Mask& mask = *masks[i];
        const QRect placed(at[i].x() + mask.x, at[i].y() + mask.y, mask.width, mask.height);
        const QRect shown = placed.intersected(clip);
        if (shown.isEmpty()) {
            continue;
        }
        for (int y = shown.top(); y <= shown.bottom(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(target.bits + target.bytesPerLine * y);
            const uint8_t* coverage = mask.coverage.data() + (y - placed.top()) * mask.width + (shown.left() - placed.left());
            blendGlyphRow(row + shown.left(), coverage, shown.width(), pen);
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
    // Larger glyphs QPainter fills as outlines, which may blend otherwise.
    const double extent = face.pixelSize() * std::sqrt(device.m11() * device.m22());
    if (extent > 56 || ownGlyphSize_) {
        return false;
    }
    Scale* scale = scaleFor(font, face, device);
    if (!scale) {
        return false;
    }
    if (scale->masks.size() >= mostMasks) {
        scale->masks.clear(); // before any is looked up: the label holds on to those it finds
    }
    std::vector<const Mask*>& found = found_;
    std::vector<QPoint>& at = at_;
    found.clear();
    at.clear();
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const QPointF point = device.map(origin + positions[i]);
        const int fx = fixed(point.x());
        const int fy = fixed(point.y());
        const Mask* mask = this->mask(*scale, face, glyphs[i], fx & 63);
        if (!mask) {
            scale->state = Scale::State::unusable;
            scale->masks.clear();
            return false;
        }
        found.push_back(mask);
        at.emplace_back(fx >> 6, (fy + 32) >> 6);
    }
    if (color.rgba64().alpha() == 0) {
        return true; // QPainter draws nothing in a transparent pen
    }
    const GlyphPen pen(color, scale->gammaBlended ? gamma() : nullptr);
    blend(found, at, pen, deviceClip(device, clip, target.size), target);
    return true;
}

} // namespace dustmere::app

