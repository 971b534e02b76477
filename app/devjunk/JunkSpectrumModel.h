#pragma once

#include "devjunk/JunkSpectrum.h"

#include <QFont>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace dustmere::app {

// What the Developer Junk header's spectrum draws for the sections it is
// given and the width it has: the bands, and the legend entries that fit.
class JunkSpectrumModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The width of the bar and of the legend's row.
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY layoutChanged)
    // One map per band, in group order: `id`, `color`, `width`, `tooltip`.
    Q_PROPERTY(QVariantList bands READ bands NOTIFY layoutChanged)
    // One map per legend entry shown, largest first: `id`, `color`, `text`.
    Q_PROPERTY(QVariantList legend READ legend NOTIFY layoutChanged)
    Q_PROPERTY(QFont legendFont READ legendFont CONSTANT)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY layoutChanged)

public:
    explicit JunkSpectrumModel(QObject* parent = nullptr);

    void setSections(const std::vector<DeveloperJunkSection>& sections);
    const std::vector<JunkSpectrum::Slice>& slices() const { return slices_; }

    double width() const { return width_; }
    void setWidth(double width);

    QVariantList bands() const;
    QVariantList legend() const;
    // The caption style of the type scale, as the legend is measured in.
    QFont legendFont() const { return legendFont_; }
    QString accessibleLabel() const;

    // The legend entries shown at the current width.
    std::vector<JunkSpectrum::Slice> legendShown() const;
    // An entry's width: the dot, the gap and the text.
    double legendEntryWidth(const JunkSpectrum::Slice& slice) const;

signals:
    void layoutChanged();

private:
    std::vector<JunkSpectrum::Slice> slices_;
    double width_ = 0;
    QFont legendFont_;
};

} // namespace dustmere::app
