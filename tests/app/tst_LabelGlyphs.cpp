// The map's own glyph blit against QPainter's, byte for byte: every place
// of a glyph to 1/64 of a pixel, glyphs over each other, clips through
// them, scales, and every pen alpha over every kind of pixel.
#include "map/LabelGlyphs.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QtTest>
#include <cstring>

using namespace dustmere::app;

namespace {

// Opaque and translucent pixels side by side, each channel over its range.
QImage background(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int alpha = (x / 2 + y) % 3 == 0 ? (x * 37 + y * 11) % 256 : 255;
            line[x] = qPremultiply(qRgba((x * 13 + y) % 256, (y * 29 + x * 3) % 256, (x * y) % 256, alpha));
        }
    }
    return image;
}

struct Line {
    QList<quint32> glyphs;
    QList<QPointF> positions;
};

// `text`'s glyphs, each `step` of its advance after the one before, and
// `nudge` of a pixel further each time.
Line lineOf(const QRawFont& face, const QString& text, double step, double nudge) {
    Line line;
    line.glyphs = face.glyphIndexesForString(text);
    const QList<QPointF> advances = face.advancesForGlyphIndexes(line.glyphs);
    QPointF pen;
    for (qsizetype i = 0; i < line.glyphs.size(); ++i) {
        line.positions.push_back(pen);
        pen += advances[i] * step + QPointF(nudge, 0);
    }
    return line;
}

struct Drawn {
    QImage painter;
    QImage own;
    bool ownDrew = false;
};

// The line drawn by QPainter, and by a LabelGlyphs that has seen the font
// and scale in a paint before.
Drawn drawBothWays(LabelGlyphs& glyphs, const QFont& font, const QRawFont& face, const Line& line,
                   QPointF origin, const QTransform& device, const QColor& color, const QRectF& clip,
                   QSize size) {
    Drawn drawn{background(size), background(size)};
    drawGlyphsWithPainter(drawn.painter, face, line.glyphs, line.positions, origin, device, clip, color);
    const double gamma = QGuiApplication::styleHints()->fontSmoothingGamma();
    const LabelGlyphs::Target target{drawn.own.bits(), drawn.own.bytesPerLine(), size};
    QImage untouched = drawn.own.copy();
    glyphs.beginPaint(1, gamma);
    const bool firstSight =
        glyphs.draw(font, face, device, line.glyphs, line.positions, origin, color, clip, target);
    glyphs.beginPaint(2, gamma);
    drawn.ownDrew = !firstSight && drawn.own == untouched &&
                    glyphs.draw(font, face, device, line.glyphs, line.positions, origin, color, clip, target);
    return drawn;
}

int differing(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            count += a.pixel(x, y) != b.pixel(x, y);
        }
    }
    return count;
}

} // namespace

class LabelGlyphsTest : public QObject {
    Q_OBJECT

private slots:
    // Glyphs at every 1/64 of a pixel across, over each other, cut by a
    // clip on every side, beyond the image's edges, at several scales.
    void glyphsLandAsQPainterDrawsThem() {
        struct Case {
            const char* name;
            int pixelSize;
            double step; // of each glyph's advance to the next
            QPointF origin;
            QTransform device;
            QRectF clip; // in the transform's points
        };
        const QRectF wide(-50, -50, 1000, 1000);
        const Case cases[] = {
            {"side by side", 12, 1, QPointF(3.3, 20.7), QTransform(), wide},
            {"over each other", 14, 0.35, QPointF(5.1, 18.2), QTransform(), wide},
            {"clipped through", 13, 0.9, QPointF(2.4, 16.6), QTransform(), QRectF(20.3, 9.6, 130.45, 9.8)},
            {"above and left of the image", 12, 1, QPointF(-7.77, 4.1), QTransform(), wide},
            {"two pixels a point", 11, 1, QPointF(3.3, 10.2), QTransform::fromScale(2, 2),
             QRectF(4.2, 2.3, 70, 20)},
            {"zoomed", 12, 0.8, QPointF(3.3, 12.9), QTransform(1.37, 0, 0, 1.37, 0.3, -0.6), wide},
            {"half a pixel a point", 12, 1, QPointF(3.3, 30.4), QTransform::fromScale(0.5, 0.5), wide},
        };
        const QString text = QStringLiteral("Wavy jigsaw folder @ 42.7 GB, fi fl WWWW mmm iiii");
        for (const Case& c : cases) {
            QFont font(QStringLiteral("Inter"));
            font.setPixelSize(c.pixelSize);
            const QRawFont raw = QRawFont::fromFont(font);
            // Each glyph 1/64 of a pixel further than its advance: all fractions come.
            const Line line = lineOf(raw, text + text, c.step, 1.0 / 64 / c.device.m11());
            for (const QColor& color :
                 {QColor(20, 40, 60, 230), QColor(250, 250, 250), QColor(200, 30, 90, 90)}) {
                LabelGlyphs glyphs;
                const Drawn drawn =
                    drawBothWays(glyphs, font, raw, line, c.origin, c.device, color, c.clip, QSize(420, 40));
                QVERIFY2(drawn.ownDrew, c.name);
                QVERIFY2(drawn.painter != background(QSize(420, 40)), c.name);
                const int differ = differing(drawn.painter, drawn.own);
                QVERIFY2(differ == 0,
                         qPrintable(QStringLiteral("%1: %2 pixels differ").arg(c.name).arg(differ)));
            }
        }
    }

    // Every alpha of the pen, and opaque pens with channels over their
    // range, over opaque and translucent pixels.
    void everyPenAlphaBlendsAsQPainterDoes() {
        QFont font(QStringLiteral("Inter"));
        font.setPixelSize(15);
        const QRawFont raw = QRawFont::fromFont(font);
        const Line line = lineOf(raw, QStringLiteral("WMWM@@ggaa00WMWM@@ggaa00"), 0.6, 0.37);
        LabelGlyphs glyphs;
        for (int i = 0; i < 512; ++i) {
            // Every alpha, then opaque pens of every channel value.
            const int value = i % 256;
            const QColor color(value, 255 - value, (value * 7) % 256, i < 256 ? value : 255);
            const Drawn drawn = drawBothWays(glyphs, font, raw, line, QPointF(1.3, 14.6), QTransform(), color,
                                             QRectF(0, 0, 300, 40), QSize(300, 24));
            QVERIFY(drawn.ownDrew);
            QCOMPARE(differing(drawn.painter, drawn.own), 0);
        }
    }

    // The blend four pixels at a time gives the bytes it gives one at a
    // time: every coverage, every channel under every alpha of the pen,
    // over opaque and translucent pixels, from every alignment.
    void blendFourAtATimeAsOneAtATime() {
        const GlyphGamma gamma(QGuiApplication::styleHints()->fontSmoothingGamma());
        uint8_t coverage[256];
        for (int i = 0; i < 256; ++i) {
            coverage[i] = static_cast<uint8_t>(i);
        }
        QRgb row[260];
        QRgb alone[260];
        for (int alpha = 0; alpha < 256; ++alpha) {
            for (int channel = 0; channel <= alpha; ++channel) {
                GlyphPen pen(QColor(channel, alpha - channel, channel / 2, alpha), &gamma);
                pen.color = qRgba(channel, alpha - channel, channel / 2, alpha);
                const int offset = (alpha + channel) % 4;
                for (int i = 0; i < 256; ++i) {
                    const int a = (i + channel) % 5 == 0 ? (i * 31 + alpha) % 256 : 255;
                    row[offset + i] = qPremultiply(qRgba((i * 7 + channel) % 256, (i + alpha) % 256, i, a));
                }
                std::memcpy(alone, row, sizeof(row));
                blendGlyphRow(row + offset, coverage, 256, pen);
                for (int i = 0; i < 256; ++i) {
                    blendGlyphRow(alone + offset + i, coverage + i, 1, pen);
                }
                if (std::memcmp(row, alone, sizeof(row)) != 0) {
                    QFAIL(qPrintable(QStringLiteral("pen %1 %2").arg(channel).arg(alpha)));
                }
            }
        }
    }

    // Threads that share their verdicts find each font and scale once: the
    // others draw with QPainter while one finds it, and by its verdict after.
    void threadsShareOneVerdict() {
        QFont font(QStringLiteral("Inter"));
        font.setPixelSize(13);
        const QRawFont raw = QRawFont::fromFont(font);
        const Line line = lineOf(raw, QStringLiteral("Wavy jigsaw folder @ 42.7 GB"), 0.9, 1.0 / 64);
        const double gamma = QGuiApplication::styleHints()->fontSmoothingGamma();
        const QColor color(20, 40, 60, 230);
        const QRectF clip(0, 0, 300, 40);
        const QPointF origin(2.3, 15.4);
        const auto drawsInSecondPaint = [&](LabelGlyphs& glyphs, QImage& image) {
            const LabelGlyphs::Target target{image.bits(), image.bytesPerLine(), image.size()};
            glyphs.beginPaint(1, gamma);
            glyphs.draw(font, raw, QTransform(), line.glyphs, line.positions, origin, color, clip, target);
            glyphs.beginPaint(2, gamma);
            return glyphs.draw(font, raw, QTransform(), line.glyphs, line.positions, origin, color, clip,
                               target);
        };
        QImage expected = background(QSize(300, 24));
        drawGlyphsWithPainter(expected, raw, line.glyphs, line.positions, origin, QTransform(), clip, color);

        const auto shared = std::make_shared<GlyphVerdicts>();
        LabelGlyphs finder(shared);
        LabelGlyphs follower(shared);
        for (LabelGlyphs* glyphs : {&finder, &follower}) {
            QImage image = background(QSize(300, 24));
            QVERIFY(drawsInSecondPaint(*glyphs, image));
            QCOMPARE(differing(image, expected), 0);
        }

        // Another thread is finding it, or has found it unusable: QPainter draws.
        for (const bool found : {false, true}) {
            const auto verdicts = std::make_shared<GlyphVerdicts>();
            QVERIFY(verdicts->find(font, 1, 1, gamma).yoursToCheck);
            if (found) {
                verdicts->record(font, 1, 1, gamma, {});
            }
            LabelGlyphs glyphs(verdicts);
            QImage image = background(QSize(300, 24));
            QVERIFY(!drawsInSecondPaint(glyphs, image));
            QCOMPARE(image, background(QSize(300, 24)));
        }
    }

    // What the blit does not draw alike is left to QPainter: turned or
    // sheared glyphs, glyphs QPainter fills as outlines, and all text when
    // the gamma it is blended with is not known.
    void leavesToQPainterWhatItDoesNotDrawAlike() {
        struct Case {
            const char* name;
            int pixelSize;
            QTransform device;
            double gamma = 1.7;
        };
        const Case cases[] = {
            {"turned", 12, QTransform().rotate(30)},
            {"sheared", 12, QTransform().shear(0.3, 0)},
            {"mirrored", 12, QTransform::fromScale(-1, 1)},
            {"large", 80, QTransform()},
            {"the platform's gamma not known", 12, QTransform(), 0},
        };
        for (const Case& c : cases) {
            QFont font(QStringLiteral("Inter"));
            font.setPixelSize(c.pixelSize);
            const QRawFont raw = QRawFont::fromFont(font);
            const Line line = lineOf(raw, QStringLiteral("Folder"), 1, 0);
            QImage image = background(QSize(200, 100));
            const QImage before = image.copy();
            LabelGlyphs glyphs;
            for (uint64_t paint : {1, 2}) {
                glyphs.beginPaint(paint, c.gamma);
                QVERIFY2(!glyphs.draw(font, raw, c.device, line.glyphs, line.positions, QPointF(20, 50),
                                      Qt::black, QRectF(0, 0, 200, 100),
                                      {image.bits(), image.bytesPerLine(), image.size()}),
                         c.name);
            }
            QCOMPARE(image, before);
        }
    }
};

QTEST_MAIN(LabelGlyphsTest)
#include "tst_LabelGlyphs.moc"
