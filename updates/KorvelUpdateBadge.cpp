/*
 * Draws an update dot onto a symbol or a finished picture and marks the result as a mask.
 * menuBarImage renders the glyph and hands it to badged, which copies the picture, lets drawDot
 * paint the corner and then sets the texts. Drawing is done in logical units, with the device
 * pixel ratio carried by the image.
 */
#include "KorvelUpdateBadge.h"

#include "KorvelSymbol.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace korvel {
namespace {

constexpr qreal ringWidth = 1.25;

} // namespace

int KorvelUpdateBadge::dotDiameter(qreal height) {
    // 36% of 13 is 4.68, which rounds to 5; 22 gives 8, cut to 6.
    return std::clamp(int(std::lround(height * 0.36)), 5, 6);
}

void KorvelUpdateBadge::drawDot(QPainter& painter, const QRectF& rect) {
    const qreal d = dotDiameter(rect.height());
    const QRectF dot(rect.right() - d, rect.top(), d, d);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Clear erases the glyph under the ring whatever the brush colour, leaving a gap between
    // symbol and dot. It needs an alpha channel, which badged provides by converting the format.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setBrush(Qt::black);
    painter.drawEllipse(dot.adjusted(-ringWidth, -ringWidth, ringWidth, ringWidth));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawEllipse(dot);
    painter.restore();
}

QImage KorvelUpdateBadge::badged(const QImage& image) {
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&result);
        // 32 pixels at ratio 2 are 16 units, which gives a 6-unit dot.
        const QSizeF size = QSizeF(result.size()) / result.devicePixelRatio();
        drawDot(painter, QRectF(QPointF(0, 0), size));
    }
    result.setText(QLatin1String(descriptionKey), image.text(QLatin1String(descriptionKey)));
    result.setText(QLatin1String(templateKey), QStringLiteral("true"));
    return result;
}

std::optional<QImage> KorvelUpdateBadge::menuBarImage(const QString& symbolName, const QString& accessibilityDescription) {
    const std::optional<QString> glyph = KorvelSymbol::find(symbolName);
    if (!glyph) {
        return std::nullopt;
    }
    QFont font(KorvelSymbol::fontFamily());
    const QFont menuFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(menuFont.pointSizeF() > 0 ? menuFont.pointSizeF() : 13);
    font.setWeight(QFont::Normal);
    // Qt quietly substitutes another family for a missing font, which would draw a wrong glyph or
    // an empty box.
    if (QFontInfo(font).family() != KorvelSymbol::fontFamily()) {
        return std::nullopt;
    }
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1;
    const int side = QFontInfo(font).pixelSize();
    QImage image(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage holds uninitialised pixels.
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, *glyph);
    }
    image.setText(QLatin1String(descriptionKey), accessibilityDescription);
    return badged(image);
}

} // namespace korvel
