/*
 * Works out the colours and fonts the Collector's views ask for, with no state of its own. Fixed
 * colours depend on the dark or contrast flag passed in; washes are a base colour given a new
 * alpha.
 */
#include "collector/CollectorStyle.h"

#include "core/AppColors.h"

#include "KorvelType.h"

namespace dustmere::app {
namespace {

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

QColor CollectorStyle::trayGreen() { return AppColors::green(); }

QColor CollectorStyle::sweepTint(bool increasedContrast) {
    return increasedContrast ? AppColors::darkGreen() : AppColors::deepGreen();
}

QColor CollectorStyle::systemGreen(bool dark) { return dark ? QColor(48, 209, 88) : QColor(52, 199, 89); }

QColor CollectorStyle::systemOrange(bool dark) { return dark ? QColor(255, 159, 10) : QColor(255, 149, 0); }

QColor CollectorStyle::systemRed(bool dark) { return dark ? QColor(255, 69, 58) : QColor(255, 59, 48); }

QColor CollectorStyle::tone(const QString& name, bool dark, const QColor& secondary) {
    if (name == QStringLiteral("orange")) {
        return systemOrange(dark);
    }
    if (name == QStringLiteral("red")) {
        return systemRed(dark);
    }
    return secondary;
}

// A hovering drag wins over contrast: the green wash is 0.15 in both contrast modes.
QColor CollectorStyle::trayWash(bool targeted, bool increasedContrast, const QColor& secondary) {
    if (targeted) {
        return withAlpha(trayGreen(), 0.15);
    }
    return withAlpha(secondary, increasedContrast ? 0.16 : 0.08);
}

QColor CollectorStyle::trayEdge(bool increasedContrast, const QColor& secondary) {
    return increasedContrast ? withAlpha(secondary, 0.6) : QColor(Qt::transparent);
}

QColor CollectorStyle::countWash(bool increasedContrast, const QColor& secondary) {
    return withAlpha(secondary, increasedContrast ? 0.35 : 0.18);
}

QColor CollectorStyle::selectionWash(bool dark) { return withAlpha(AppColors::deepGreen(), dark ? 0.45 : 0.22); }

QFont CollectorStyle::font(const QString& style, int weight) {
    const korvel::KorvelTypeSpec spec = korvel::KorvelType::specNamed(style);
    // A weight that fontWeightFromRaw does not know leaves the style at its own weight.
    const std::optional<korvel::KorvelFontWeight> chosen = korvel::fontWeightFromRaw(weight);
    return (chosen ? spec.withWeight(*chosen) : spec).font(1);
}

} // namespace dustmere::app
