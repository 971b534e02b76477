/*
 * Reduces a volume's byte counts to a used share, a level and a whole per cent, and paints them as
 * a ring. FreeSpaceRing::of() makes the value; paintRing() draws it both for the icon engine, at
 * the size asked for, and for render(), into an image. FreeSpaceRingImages keeps the last icon
 * until key() changes.
 */
#include "integration/FreeSpaceRing.h"

#include "core/AppColors.h"
#include "core/TextTables.h"

#include "KorvelThemeColor.h"
#include "KorvelTheme.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace dustmere::app {
namespace {

// The design's ring: 15 points a side, drawn inset by 2, a 2.4-point line.
constexpr qreal ringSide = 15;
constexpr qreal ringInset = 2;
constexpr qreal ringLine = 2.4;

void paintRing(QPainter& painter, const QRectF& area, const FreeSpaceRing& ring) {
    const qreal side = std::min(area.width(), area.height());
    const qreal scale = side / ringSide;
    const QRectF square(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
    const QRectF circle = square.adjusted(ringInset * scale, ringInset * scale, -ringInset * scale, -ringInset * scale);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ring.trackColor(), ringLine * scale));
    painter.drawEllipse(circle);
    // Without this test the round caps could leave a dot on an empty ring. A share of 0.25 gives
    // 0.25 × 360 × 16 = 1440 units, a quarter turn.
    if (ring.usedFraction > 0) {
        QPen arc(ring.arcColor(), ringLine * scale);
        arc.setCapStyle(Qt::RoundCap);
        painter.setPen(arc);
        // From twelve o'clock clockwise; Qt counts angles anticlockwise in 1/16 degree.
        painter.drawArc(circle, 90 * 16, -static_cast<int>(std::lround(ring.usedFraction * 360 * 16)));
    }
    painter.restore();
}

// Holds its own copy of the ring, so an icon may outlive the value it was made from.
class FreeSpaceRingEngine : public QIconEngine {
public:
    explicit FreeSpaceRingEngine(FreeSpaceRing ring) : ring_(ring) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        paintRing(*painter, rect, ring_);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(), size), mode, state);
        // The painter must let go of the image before it is moved away.
        painter.end();
        return QPixmap::fromImage(std::move(image));
    }
    QIconEngine* clone() const override { return new FreeSpaceRingEngine(ring_); }
    QString key() const override { return QStringLiteral("dustmere.freeSpaceRing"); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
    }

private:
    FreeSpaceRing ring_;
};

} // namespace

// Without a total the ring is empty and 100 % free. The per cent is rounded down: 999 of 1000
// bytes free give 99. Its product is taken in 128 bits, as a hundred times a count above about 92
// PB would overflow 64.
FreeSpaceRing FreeSpaceRing::of(int64_t total, int64_t available, bool darkPanel) {
    double fraction = total >= 1 ? (static_cast<double>(total) - static_cast<double>(available)) / static_cast<double>(total)
                                 : 0;
    // More available than the total, say 120 of 100, gives −0.2 and is held at 0.
    fraction = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
    // In whole bytes: 100 GB of 1 TB is 10 %, where 1 − 0.9 in floating point
    // would give 9.
    const int freePercent =
        total >= 1 ? static_cast<int>(static_cast<__int128>(std::clamp<int64_t>(available, 0, total)) * 100 / total) : 100;
    return {fraction, freePercent, freeSpaceLevel(total, available), darkPanel};
}

// Packs the three parts so that they cannot collide: the level takes the last decimal digit, the
// scheme the lowest bit. Half used, low and on a dark panel gives (100 × 10 + 1) × 2 + 1 = 2003.
// freePercent is left out, as the picture does not show it.
int64_t FreeSpaceRing::key() const {
    const int64_t step = static_cast<int64_t>(200 * usedFraction);
    const int64_t levelCode = level == FreeSpaceLevel::critical ? 2 : level == FreeSpaceLevel::low ? 1 : 0;
    return (step * 10 + levelCode) * 2 + (darkPanel ? 1 : 0);
}

QColor FreeSpaceRing::arcColor() const {
    switch (level) {
    case FreeSpaceLevel::normal:
        return korvel::KorvelThemeColor::resolve(korvel::KorvelThemeColor::Token::text, korvel::KorvelTheme::systemID,
                                                 darkPanel, false);
    case FreeSpaceLevel::low: return AppColors::amber();
    case FreeSpaceLevel::critical: return AppColors::red();
    }
    return {};
}

QColor FreeSpaceRing::trackColor() const {
    QColor track = korvel::KorvelThemeColor::resolve(korvel::KorvelThemeColor::Token::text,
                                                     korvel::KorvelTheme::systemID, darkPanel, false);
    // A quarter opaque, so that the normal level's arc, in the same colour, stands out from it.
    track.setAlphaF(0.25F);
    return track;
}

QString FreeSpaceRing::description() const {
    return localizedText("%lld% free", {int64_t{freePercent}});
}

// The icon takes ownership of the engine.
QIcon FreeSpaceRing::icon() const { return QIcon(new FreeSpaceRingEngine(*this)); }

QImage FreeSpaceRing::render(int pixels, qreal devicePixelRatio) const {
    const int side = static_cast<int>(std::lround(pixels * devicePixelRatio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintRing(painter, QRectF(0, 0, side, side), *this);
    painter.end();
    // Set only after painting: a painter on an image with a ratio scales its coordinates, and the
    // ring is already measured in device pixels.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QIcon FreeSpaceRingImages::image(int64_t total, int64_t available, bool darkPanel) {
    const FreeSpaceRing ring = FreeSpaceRing::of(total, available, darkPanel);
    // An empty key_ equals no key, so the first call makes the icon.
    if (key_ != ring.key()) {
        key_ = ring.key();
        image_ = ring.icon();
    }
    return image_;
}

} // namespace dustmere::app
