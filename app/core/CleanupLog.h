#pragma once

#include "base/Uuid.h"
#include "cleanup/CleanupRecord.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <string>
#include <utility>
#include <vector>

namespace dustmere::app {

// The cleanup log as the application model writes it: every cleanup it
// runs, and every put back. The Collector folder's cleanup history
// implements it; the application hands that model to AppModel. Main thread
// only.
class CleanupLog : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

public:
    // Logs a cleanup; gives the record's identifier.
    virtual Uuid record(CleanupRecord record) = 0;
    // The items a put back restored, each as (original path, path in the Trash).
    virtual void markRestored(const std::vector<std::pair<std::string, std::string>>& restored) = 0;
    // Offers put back again for the record when it still has entries to put back.
    virtual void refreshRestorable(const Uuid& id) = 0;

protected:
    using QObject::QObject;
};

} // namespace dustmere::app
