/*
 * Words a volume's figures for its card. The sizes come from the CapacityGauge base, while the
 * name and the flags are set here; a change in either is announced by the one signal textsChanged.
 * hasUsage_ decides whether the base's sizes are used at all: when it is false the texts fall back
 * to wording without figures.
 */
#include "start/VolumeGaugeModel.h"

#include "core/AssignIfChanged.h"
#include "core/ByteSizeText.h"
#include "core/TextTables.h"

#include "base/ByteSize.h"

namespace dustmere::app {

VolumeGaugeModel::VolumeGaugeModel(QObject* parent) : CapacityGauge(parent) {
    // The texts and the arc notify through textsChanged, so without this link new sizes in the
    // base would leave them stale.
    connect(this, &CapacityGauge::usageChanged, this, &VolumeGaugeModel::textsChanged);
}

void VolumeGaugeModel::setName(const QString& name) {
    if (assignIfChanged(name_, name)) {
        emit textsChanged();
    }
}

void VolumeGaugeModel::setHasUsage(bool hasUsage) {
    if (assignIfChanged(hasUsage_, hasUsage)) {
        emit textsChanged();
    }
}

void VolumeGaugeModel::setIsInternal(bool internal) {
    if (assignIfChanged(isInternal_, internal)) {
        emit textsChanged();
    }
}

void VolumeGaugeModel::setIsRemovable(bool removable) {
    if (assignIfChanged(isRemovable_, removable)) {
        emit textsChanged();
    }
}

QString VolumeGaugeModel::freeText() const {
    // hasUsage_ starts out true, so the dash appears only after setHasUsage(false).
    return hasUsage_ ? byteSizeText(usage().available) : QStringLiteral("—");
}

QString VolumeGaugeModel::usedText() const {
    if (!hasUsage_) {
        return localizedText("Size unknown");
    }
    const VolumeUsage u = usage();
    return localizedText("%@ used of %@", {ByteSize::string(u.used()), ByteSize::string(u.total)});
}

QString VolumeGaugeModel::symbol() const {
    // Removable is tested first and wins: a volume flagged both internal and removable gets the
    // removable symbol.
    if (isRemovable_) {
        return QStringLiteral("externaldrive.badge.minus");
    }
    return isInternal_ ? QStringLiteral("internaldrive") : QStringLiteral("externaldrive");
}

QString VolumeGaugeModel::accessibleLabel() const {
    const std::string name = name_.toStdString();
    if (!hasUsage_) {
        return localizedText("Scan %@", {name});
    }
    const VolumeUsage u = usage();
    return localizedText("Scan %@, %@ free of %@", {name, ByteSize::string(u.available), ByteSize::string(u.total)});
}

} // namespace dustmere::app
