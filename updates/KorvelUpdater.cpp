#include "KorvelUpdater.h"

#include <QCoreApplication>
#include <QPointer>

namespace korvel {

KorvelUpdater& KorvelUpdater::start(const std::optional<QUrl>& feed) {
    static QPointer<KorvelUpdater> instance;
    if (!instance) {
        instance = new KorvelUpdater(QCoreApplication::instance());
    }
    instance->started_ = true;
    instance->feed_ = feed;
    return *instance;
}

} // namespace korvel
