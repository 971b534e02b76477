#pragma once

#include "base/VolumeUsage.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

// What a capacity bar shows of a volume's usage: the used share, the colour
// of its free-space level and the words for assistive technology.
class CapacityGauge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Byte counts as QML numbers; negative or non-finite ones read as 0.
    Q_PROPERTY(double total READ total WRITE setTotal NOTIFY usageChanged)
    Q_PROPERTY(double available READ available WRITE setAvailable NOTIFY usageChanged)
    Q_PROPERTY(double usedFraction READ usedFraction NOTIFY usageChanged)
    Q_PROPERTY(QColor levelColor READ levelColor NOTIFY usageChanged)
    Q_PROPERTY(QString accessibleText READ accessibleText NOTIFY usageChanged)

public:
    using QObject::QObject;

    double total() const { return static_cast<double>(total_); }
    double available() const { return static_cast<double>(available_); }
    void setTotal(double bytes);
    void setAvailable(double bytes);

    VolumeUsage usage() const { return VolumeUsage(total_, available_); }
    double usedFraction() const { return usage().usedFraction(); }
    QColor levelColor() const;
    QString accessibleText() const;

signals:
    void usageChanged();

private:
    int64_t total_ = 0;
    int64_t available_ = 0;
};

} // namespace dustmere::app
