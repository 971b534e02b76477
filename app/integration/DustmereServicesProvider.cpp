#include "integration/DustmereServicesProvider.h"

#include <QCoreApplication>
#include <QPointer>

namespace dustmere::app {

DustmereServicesProvider& DustmereServicesProvider::shared() {
    static QPointer<DustmereServicesProvider> instance;
    if (!instance) {
        instance = new DustmereServicesProvider(QCoreApplication::instance());
    }
    return *instance;
}

} // namespace dustmere::app
