/*
 * Holds the slices and the width the spectrum is drawn from, and derives the bands, the legend and
 * its spoken label from them at each read. Nothing derived is stored, so a setter only has to
 * replace its value and emit layoutChanged for the bound views to read again. The legend and the
 * label both go through legendShown(), which keeps them naming the same entries.
 */
#include "devjunk/JunkSpectrumModel.h"

#include "core/AssignIfChanged.h"

#include "KorvelType.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QVariantMap>

#include <cmath>

namespace dustmere::app {

// legendEntryWidth() measures with this same font that the views are given, so what is changed
// here alters the fit and the drawing together.
JunkSpectrumModel::JunkSpectrumModel(QObject* parent)
    : QObject(parent), legendFont_(korvel::KorvelType::spec(korvel::KorvelType::Style::caption).font(1)) {
    // The legend takes the style's font alone, without its tracking.
    legendFont_.setLetterSpacing(QFont::AbsoluteSpacing, 0);
}

void JunkSpectrumModel::setSections(const std::vector<DeveloperJunkSection>& sections) {
    std::vector<JunkSpectrum::Slice> slices = JunkSpectrum::slices(sections);
    // Comparing the summed slices rather than the sections keeps the views still when sizes shift
    // between sections of one group but its total stays the same.
    if (slices != slices_) {
        slices_ = std::move(slices);
        emit layoutChanged();
    }
}

void JunkSpectrumModel::setWidth(double width) {
    if (assignIfChanged(width_, width)) {
        emit layoutChanged();
    }
}

QVariantList JunkSpectrumModel::bands() const {
    // bandWidths() returns one width per slice in the same order, so both can share an index.
    const std::vector<double> widths = JunkSpectrum::bandWidths(slices_, width_);
    QVariantList bands;
    for (size_t i = 0; i < slices_.size(); ++i) {
        bands.append(QVariantMap{{QStringLiteral("id"), QString::fromUtf8(slices_[i].id())},
                                 {QStringLiteral("color"), JunkSpectrum::groupColor(slices_[i].group)},
                                 {QStringLiteral("width"), widths[i]},
                                 {QStringLiteral("tooltip"), JunkSpectrum::bandTooltip(slices_[i])}});
    }
    return bands;
}

double JunkSpectrumModel::legendEntryWidth(const JunkSpectrum::Slice& slice) const {
    // Rounded up so that a fraction of a pixel cannot make the text too wide for its place: an
    // advance of 61.2 counts as 62, and the entry as 7 + 4 + 62 = 73.
    const double text = std::ceil(QFontMetricsF(legendFont_).horizontalAdvance(JunkSpectrum::legendText(slice)));
    return JunkSpectrum::legendDotSize + JunkSpectrum::legendEntrySpacing + text;
}

std::vector<JunkSpectrum::Slice> JunkSpectrumModel::legendShown() const {
    std::vector<JunkSpectrum::Slice> entries = JunkSpectrum::legendSlices(slices_);
    std::vector<double> widths;
    for (const JunkSpectrum::Slice& slice : entries) {
        widths.push_back(legendEntryWidth(slice));
    }
    // The count never exceeds the number of entries, so this only drops the smallest from the end.
    // One entry stays even while the width is still 0.
    entries.resize(size_t(JunkSpectrum::legendCount(width_, widths)));
    return entries;
}

QVariantList JunkSpectrumModel::legend() const {
    QVariantList legend;
    for (const JunkSpectrum::Slice& slice : legendShown()) {
        legend.append(QVariantMap{{QStringLiteral("id"), QString::fromUtf8(slice.id())},
                                  {QStringLiteral("color"), JunkSpectrum::groupColor(slice.group)},
                                  {QStringLiteral("text"), JunkSpectrum::legendText(slice)}});
    }
    return legend;
}

QString JunkSpectrumModel::accessibleLabel() const {
    QStringList labels;
    for (const JunkSpectrum::Slice& slice : legendShown()) {
        labels << JunkSpectrum::legendText(slice);
    }
    return labels.join(QStringLiteral(", "));
}

} // namespace dustmere::app
