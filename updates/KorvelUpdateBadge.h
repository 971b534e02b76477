#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace korvel {

// The menu-bar picture with the update dot: a symbol with a small filled
// circle in its top-right corner and a transparent ring around the circle,
// drawn as a mask ("template") picture that the panel tints as one.
class KorvelUpdateBadge {
public:
    // The symbol at the size of the desktop's menu font, with the dot;
    // nothing when the symbol is unknown or its font is missing.
    static std::optional<QImage> menuBarImage(const QString& symbolName, const QString& accessibilityDescription = {});
    // A copy of the picture, the same size, with the dot drawn over it. The
    // description and the mask marking go with it.
    static QImage badged(const QImage& image);
    // Draws the dot (and clears its ring) in the top-right corner of `rect`.
    static void drawDot(QPainter& painter, const QRectF& rect);
    // 36% of the height, rounded, kept between 5 and 6.
    static int dotDiameter(qreal height);

    // The texts a picture carries: its description, and "true" for a mask.
    static constexpr auto descriptionKey = "Description";
    static constexpr auto templateKey = "Template";
};

} // namespace korvel
