#pragma once

#include "history/ScanComparison.h"
#include "history/ScanSummary.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace dustmere::app {

// The scan history as the application model and the map see it: told when a
// scan starts and when one finishes, and offering the comparison behind the
// map's growth heat. The History folder's model implements it; the
// application hands that model to AppModel. Main thread only.
class ScanHistory : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool hasComparison READ hasComparison NOTIFY comparisonChanged)

public:
    // A scan starts or is forgotten.
    virtual void beginScan() = 0;
    // A scan finished with this summary.
    virtual void record(ScanSummary summary) = 0;
    // The finished scan compared with the chosen earlier one, if any.
    virtual const std::optional<ScanComparison>& comparison() const = 0;
    bool hasComparison() const { return comparison().has_value(); }

signals:
    void comparisonChanged();

protected:
    using QObject::QObject;
};

} // namespace dustmere::app
