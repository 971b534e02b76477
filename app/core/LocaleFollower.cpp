#include "core/LocaleFollower.h"

#include "base/ByteSize.h"
#include "base/Text.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>

namespace dustmere::app {

LocaleFollower::LocaleFollower(QObject* parent) : QObject(parent) {
    applySystemLocale();
    QCoreApplication::instance()->installEventFilter(this);
}

void LocaleFollower::applySystemLocale() {
    const std::string name = QLocale::system().name().toStdString(); // "de_DE"
    ByteSize::setLocale(FormatLocale::named(name));
    setNaturalOrderLocale(name);
}

bool LocaleFollower::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange) {
        applySystemLocale();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace dustmere::app
