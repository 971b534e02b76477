#pragma once

#include "map/GlyphVerdicts.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRawFont>
#include <QRect>
#include <QRgb>
#include <QTransform>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

namespace dustmere::app {

// A pen's colour as the raster engine blends a glyph in it.
struct GlyphPen {
    GlyphPen(const QColor& color, const GlyphGamma* gamma);
    QRgb color = 0;                    // premultiplied
    std::array<uint32_t, 4> linear{};  // red, green, blue, alpha: in linear light when opaque
    const GlyphGamma* gamma = nullptr; // null: blended without
};

// One row of a glyph's coverage blended in a pen over premultiplied pixels,
// byte for byte as QPainter's raster engine blends a glyph: each pixel's
// colour scaled by its coverage, laid over the pixel; over an opaque pixel
// with a gamma, the pixel and the colour are mixed in linear light instead.
void blendGlyphRow(QRgb* pixels, const uint8_t* coverage, int count, const GlyphPen& pen);

// The glyphs drawn by QPainter, as a map band's painter draws a label: the
// bytes LabelGlyphs must give.
void drawGlyphsWithPainter(QImage& image, const QRawFont& face, const QList<quint32>& glyphs,
                           const QList<QPointF>& positions, QPointF origin, const QTransform& device,
                           const QRectF& clip, const QColor& color);

// A thread's glyphs as QPainter's raster engine blits them, each kept once
// Qt has drawn it alone, and a label's glyphs then blended from them without
// a painter: QPainter looks every glyph up and blends its pixels one at a
// time. Only fonts and scales that draw the same bytes both ways are drawn
// here (each is tried once against QPainter, by one of the threads that
// share `verdicts`), and only those seen in an earlier paint: a zoom's
// scales change every frame.
class LabelGlyphs {
public:
    explicit LabelGlyphs(std::shared_ptr<GlyphVerdicts> verdicts = std::make_shared<GlyphVerdicts>())
        : verdicts_(std::move(verdicts)) {}

    // Pixels of premultiplied ARGB, their top-left at device (0, 0).
    struct Target {
        uchar* bits = nullptr;
        qsizetype bytesPerLine = 0;
        QSize size;
    };

    // Draws the glyphs, each at `origin` + its position, as QPainter::drawGlyphRun
    // would with `device` (the painter's transform to the target's pixels),
    // the pen `color` and the painter's clip `clip` (in the transform's
    // points). False when QPainter must draw them: nothing is drawn then.
    bool draw(const QFont& font, const QRawFont& face, const QTransform& device,
              std::span<const quint32> glyphs, std::span<const QPointF> positions, QPointF origin,
              const QColor& color, const QRectF& clip, const Target& target);

    // A paint begins: fonts and scales first seen in an earlier one are
    // drawn here. `gamma`: the one text is blended with over opaque pixels
    // (the platform's), or 0 when not known: QPainter draws all then.
    void beginPaint(uint64_t paint, double gamma) {
        paint_ = paint;
        gammaValue_ = gamma;
    }

private:
    // A glyph's coverage at one fraction of a pixel across, and where it
    // lies from the pixel its position falls in.
    struct Mask {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        int stride = 0; // whole groups of four, the last padded with nothing
        std::vector<uint8_t> coverage;
    };
    struct Scale {
        QFont font;
        double m11 = 1;
        double m22 = 1;
        uint64_t firstPaint = 0;
        enum class State { unchecked, drawn, unusable } state = State::unchecked;
        GlyphVerdicts::Verdict verdict; // once checked
        std::unordered_map<uint64_t, Mask> masks; // by glyph and fraction
    };

    Scale* scaleFor(const QFont& font, const QRawFont& face, const QTransform& device);
    // The verdict on `scale`: another thread's, or found here. Unchecked while another thread finds it.
    void settle(Scale& scale, const QRawFont& face);
    bool check(Scale& scale, const QRawFont& face);
    bool sameAsPainter(Scale& scale, const QRawFont& face, const QList<quint32>& test,
                       const GlyphGamma* withGamma);
    // The masks of the glyphs at the fractions (of 64) across, those not kept yet taken together.
    bool masksFor(Scale& scale, const QRawFont& face, std::span<const quint32> glyphs,
                  std::span<const int> fractions, std::vector<const Mask*>& into);
    // The masks of `glyphs` at the fractions, drawn by QPainter on one image.
    bool capture(Scale& scale, const QRawFont& face, std::span<const quint32> glyphs,
                 std::span<const int> fractions, std::vector<Mask>& into);
    static void blend(const std::vector<const Mask*>& masks, std::span<const QPoint> at, const GlyphPen& pen,
                      const QRect& clip, const Target& target);
    const GlyphGamma* gamma();

    std::shared_ptr<GlyphVerdicts> verdicts_;
    std::vector<Scale> scales_;
    std::shared_ptr<const GlyphGamma> gamma_;
    // A label's masks and where they go, kept from label to label.
    std::vector<const Mask*> found_;
    std::vector<int> fractions_;
    std::vector<QPoint> at_;
    uint64_t paint_ = 0;
    double gammaValue_ = 0;
    // Qt is told another size above which it fills glyphs as outlines.
    const bool ownGlyphSize_ = qEnvironmentVariableIsSet("QT_MAX_CACHED_GLYPH_SIZE");
    static constexpr size_t mostScales = 16;
    static constexpr size_t mostMasks = 16384;
};

} // namespace dustmere::app
