#pragma once

#include "core/CapacityGauge.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

// What one volume's card on the start screen shows besides its ring (the
// used share and its level colour come from CapacityGauge): the free amount
// in the middle, the used line, the drive symbol and the words for assistive
// technology. A volume whose sizes could not be read has none to show.
class VolumeGaugeModel : public CapacityGauge {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY textsChanged)
    Q_PROPERTY(bool hasUsage READ hasUsage WRITE setHasUsage NOTIFY textsChanged)
    Q_PROPERTY(bool isInternal READ isInternal WRITE setIsInternal NOTIFY textsChanged)
    Q_PROPERTY(bool isRemovable READ isRemovable WRITE setIsRemovable NOTIFY textsChanged)
    Q_PROPERTY(QString freeText READ freeText NOTIFY textsChanged)
    Q_PROPERTY(QString usedText READ usedText NOTIFY textsChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY textsChanged)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY textsChanged)
    Q_PROPERTY(double arcFraction READ arcFraction NOTIFY textsChanged)

public:
    explicit VolumeGaugeModel(QObject* parent = nullptr);

    const QString& name() const { return name_; }
    void setName(const QString& name);
    bool hasUsage() const { return hasUsage_; }
    void setHasUsage(bool hasUsage);
    bool isInternal() const { return isInternal_; }
    void setIsInternal(bool internal);
    bool isRemovable() const { return isRemovable_; }
    void setIsRemovable(bool removable);

    // "120 GB"; a dash when the sizes are unknown.
    QString freeText() const;
    // "380 GB used of 500 GB"; "Size unknown".
    QString usedText() const;
    // "externaldrive.badge.minus" for removable, else "internaldrive" or "externaldrive".
    QString symbol() const;
    // "Scan Data, 120 GB free of 500 GB"
    QString accessibleLabel() const;
    // The share of the ring drawn as used: nothing when the sizes are unknown.
    double arcFraction() const { return hasUsage_ ? usedFraction() : 0; }

signals:
    void textsChanged();

private:
    QString name_;
    bool hasUsage_ = true;
    bool isInternal_ = false;
    bool isRemovable_ = false;
};

} // namespace dustmere::app
