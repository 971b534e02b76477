/*
 * Hands the system locale's ICU name to size formatting and natural ordering, at construction and
 * on each LocaleChange event the application object receives. The application must exist before
 * the follower is made.
 */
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

std::string LocaleFollower::icuLocaleName(const QLocale& locale) {
    if (locale.language() == QLocale::C) {
        return "en_US_POSIX";
    }
    return locale.name().toStdString();
}

void LocaleFollower::applySystemLocale() {
    const std::string name = icuLocaleName(QLocale::system());
    ByteSize::setLocale(FormatLocale::named(name));
    setNaturalOrderLocale(name);
}

bool LocaleFollower::eventFilter(QObject* watched, QEvent* event) {
    // A filter on the application object sees the events of other objects too, hence the check of
    // `watched`.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange) {
        applySystemLocale();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace dustmere::app
