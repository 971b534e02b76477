/*
 * Mirrors the desktop's colour scheme, contrast and animation settings from the D-Bus settings
 * portal into one shared object and announces changes to them. Creating the instance subscribes to
 * the portal's change signal and then sends one asynchronous read for each setting. Replies and
 * signals both end in applyPortalSetting, which decodes the value into a desktop field. The
 * application's forced appearance and the overrides live in separate optional fields, which the
 * getters prefer, so a desktop change never overwrites them.
 */
#include "KorvelAppearance.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QJSEngine>
#include <QPointer>

namespace korvel {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString gnomeInterfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString gnomeA11yGroup = QStringLiteral("org.gnome.desktop.a11y.interface");

// The portal wraps values in one or two variants, depending on its version.
QVariant unwrap(QVariant value) {
    // The exact type test ends the loop at the first value that is not a QDBusVariant. A uint 1
    // wrapped twice takes two rounds, and a plain value passes through untouched.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = qvariant_cast<QDBusVariant>(value).variant();
    }
    return value;
}

} // namespace

KorvelAppearance& KorvelAppearance::shared() {
    // The application object deletes the instance as its child. The QPointer then turns null, so a
    // later call builds a new instance instead of returning a dangling reference.
    static QPointer<KorvelAppearance> instance;
    if (!instance) {
        instance = new KorvelAppearance(QCoreApplication::instance());
        instance->watchDesktop();
    }
    return *instance;
}

KorvelAppearance* KorvelAppearance::create(QQmlEngine*, QJSEngine*) {
    KorvelAppearance* appearance = &shared();
    // The QML engine would otherwise take ownership of the singleton and delete an object that
    // belongs to the application and that C++ code still uses.
    QJSEngine::setObjectOwnership(appearance, QJSEngine::CppOwnership);
    return appearance;
}

KorvelAppearance::KorvelAppearance(QObject* parent) : QObject(parent) {}

template <typename T> void KorvelAppearance::update(T& field, T value) {
    if (field != value) {
        // The field is written before the signal, so slots that call the getters read the new
        // value. The signal follows the stored field, not the getter's result: a new desktopDark_
        // is announced even while an override hides it.
        field = value;
        emit appearanceChanged();
    }
}

void KorvelAppearance::setApplicationAppearance(std::optional<bool> dark) { update(applicationDark_, dark); }
void KorvelAppearance::setSystemDarkOverride(std::optional<bool> value) { update(systemDarkOverride_, value); }
void KorvelAppearance::setReduceMotionOverride(std::optional<bool> value) { update(reduceMotionOverride_, value); }
void KorvelAppearance::setReduceTransparencyOverride(std::optional<bool> value) {
    update(reduceTransparencyOverride_, value);
}
void KorvelAppearance::setIncreasedContrastOverride(std::optional<bool> value) {
    update(increasedContrastOverride_, value);
}

void KorvelAppearance::watchDesktop() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return; // no desktop session: light, no accessibility settings
    }
    // Subscribing comes before the reads, so a change made while they are under way still arrives.
    // The slot is looked up by its signature text, which must match the declaration of
    // onPortalSettingChanged.
    bus.connect(portalService, portalPath, portalInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onPortalSettingChanged(QString, QString, QDBusVariant)));
    readPortalSetting(appearanceGroup, QStringLiteral("color-scheme"));
    readPortalSetting(appearanceGroup, QStringLiteral("contrast"));
    readPortalSetting(gnomeInterfaceGroup, QStringLiteral("enable-animations"));
    readPortalSetting(gnomeA11yGroup, QStringLiteral("high-contrast"));
}

void KorvelAppearance::readPortalSetting(const QString& group, const QString& key) {
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, portalInterface,
                                                       QStringLiteral("Read"));
    call << group << key;
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    // Using this as both the watcher's parent and the connection's context means that no reply
    // reaches a destroyed object.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, group, key] {
        QDBusPendingReply<QDBusVariant> reply = *watcher;
        // A failed read, for instance where the desktop has no such key, leaves the field as it
        // was, which is false at startup.
        if (!reply.isError()) {
            applyPortalSetting(group, key, reply.value().variant());
        }
        // The watcher is still emitting its signal here, so it must not be deleted directly.
        watcher->deleteLater();
    });
}

void KorvelAppearance::onPortalSettingChanged(const QString& group, const QString& key,
                                              const QDBusVariant& value) {
    applyPortalSetting(group, key, value.variant());
}

void KorvelAppearance::applyPortalSetting(const QString& group, const QString& key,
                                          const QVariant& wrapped) {
    const QVariant value = unwrap(wrapped);
    if (group == appearanceGroup && key == QLatin1String("color-scheme")) {
        update(desktopDark_, value.toUInt() == 1); // 1: prefers dark, 2: prefers light, 0: none
    } else if (group == appearanceGroup && key == QLatin1String("contrast")) {
        update(desktopIncreasedContrast_, value.toUInt() == 1);
    } else if (group == gnomeA11yGroup && key == QLatin1String("high-contrast")) {
        update(desktopIncreasedContrast_, value.toBool());
    } else if (group == gnomeInterfaceGroup && key == QLatin1String("enable-animations")) {
        // The setting has the opposite sense: animations switched off (false) are stored as
        // reduced motion (true).
        update(desktopReduceMotion_, !value.toBool());
    }
}

} // namespace korvel
