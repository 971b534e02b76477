#include "core/AppEvents.h"

#include <QCoreApplication>
#include <QPointer>

namespace dustmere::app {

AppEvents& AppEvents::shared() {
    static QPointer<AppEvents> instance;
    if (!instance) {
        instance = new AppEvents(QCoreApplication::instance());
    }
    return *instance;
}

} // namespace dustmere::app
