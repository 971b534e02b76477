/*
 * Keeps three strings as dynamic properties of the application object, so every caller and the QML
 * singleton read the same values without a shared instance.
 */
#include "KorvelProductIdentity.h"

#include <QCoreApplication>
#include <QVariant>

namespace korvel {
namespace {

constexpr auto webIdentifierProperty = "korvelWebIdentifier";
constexpr auto displayNameProperty = "korvelDisplayName";
constexpr auto websiteRootProperty = "korvelWebsiteRoot";

// Gives an empty string both without an application object and for a property never set.
QString read(const char* name) {
    const QCoreApplication* application = QCoreApplication::instance();
    return application ? application->property(name).toString() : QString();
}

} // namespace

void KorvelProductIdentity::set(const QString& webIdentifier, const QString& displayName,
                                const QString& websiteRoot) {
    // Without an application object the values are dropped, so create it first. The QML properties
    // are CONSTANT, so bindings already evaluated do not notice a later call.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->setProperty(webIdentifierProperty, webIdentifier);
        application->setProperty(displayNameProperty, displayName);
        application->setProperty(websiteRootProperty, websiteRoot);
    }
}

QString KorvelProductIdentity::webIdentifier() { return read(webIdentifierProperty); }

QString KorvelProductIdentity::displayName() { return read(displayNameProperty); }

QString KorvelProductIdentity::websiteRoot() { return read(websiteRootProperty); }

} // namespace korvel
