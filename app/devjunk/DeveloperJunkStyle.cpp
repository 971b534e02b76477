/*
 * Answers QML's questions about colours, headings and gauge measures without keeping any state.
 * Group ids arrive as text and are parsed again on each call; JunkSpectrum then supplies the
 * colour or title, and SizeGauge the gauge numbers.
 */
#include "devjunk/DeveloperJunkStyle.h"

#include "devjunk/JunkSpectrum.h"

namespace dustmere::app {

QColor DeveloperJunkStyle::groupColor(const QString& group) {
    const auto known = developerJunkGroupFromString(group.toStdString());
    return known ? JunkSpectrum::groupColor(*known) : QColor(Qt::gray);
}

QString DeveloperJunkStyle::groupTitle(const QString& group) {
    const auto known = developerJunkGroupFromString(group.toStdString());
    return known ? JunkSpectrum::groupTitle(*known) : QString();
}

double DeveloperJunkStyle::gaugeFillWidth(double fraction, double width) { return SizeGauge::fillWidth(fraction, width); }

double DeveloperJunkStyle::gaugeTrackOpacity(bool increasedContrast) {
    return SizeGauge::trackOpacity(increasedContrast);
}

} // namespace dustmere::app
