#include "integration/DustmereNotifications.h"

#include <QCoreApplication>
#include <QPointer>

namespace dustmere::app {

DustmereNotifications& DustmereNotifications::shared() {
    static QPointer<DustmereNotifications> instance;
    if (!instance) {
        instance = new DustmereNotifications(QCoreApplication::instance());
    }
    return *instance;
}

} // namespace dustmere::app
