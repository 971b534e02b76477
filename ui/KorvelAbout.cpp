/*
 * Turns version strings and a website root into what the About window and the help menu show. Both
 * link functions take the same standard list and pack it into maps for QML; one leaves out the
 * website and uses short titles, the other keeps every entry and its section mark. Nothing is
 * stored between calls.
 */
#include "KorvelAbout.h"

#include "KorvelLinks.h"

#include <QDesktopServices>
#include <QVariantMap>

namespace korvel {

QString KorvelAbout::versionLine(const QString& shortVersion, const QString& build) {
    const QString version = shortVersion.isEmpty() ? QStringLiteral("1.0") : shortVersion;
    // Compares with the version after the default was filled in, so an empty version with build
    // "1.0" gives just "Version 1.0".
    if (!build.isEmpty() && build != version) {
        return tr("Version %1 (%2)").arg(version, build);
    }
    return tr("Version %1").arg(version);
}

QVariantList KorvelAbout::links(const QString& websiteRoot, const QString& webIdentifier, const QString& appName) {
    const std::optional<KorvelLinks> links = KorvelLinks::fromRoot(websiteRoot);
    if (!links) {
        return {};
    }
    QVariantList row;
    for (const KorvelHelpLink& link : KorvelHelpLink::standardLinks(*links, webIdentifier, appName)) {
        // Recognised by its address, not by its title or position.
        if (link.url == links->website()) {
            continue;
        }
        row.append(QVariantMap{{QStringLiteral("title"), link.shortTitle}, {QStringLiteral("url"), link.url}});
    }
    return row;
}

QVariantList KorvelAbout::helpLinks(const QString& websiteRoot, const QString& webIdentifier,
                                    const QString& displayName) {
    const std::optional<KorvelLinks> links = KorvelLinks::fromRoot(websiteRoot);
    if (!links) {
        return {};
    }
    QVariantList list;
    for (const KorvelHelpLink& link : KorvelHelpLink::standardLinks(*links, webIdentifier, displayName)) {
        list.append(QVariantMap{{QStringLiteral("title"), link.title},
                                {QStringLiteral("url"), link.url},
                                {QStringLiteral("startsSection"), link.startsSection}});
    }
    return list;
}

void KorvelAbout::open(const QUrl& url) {
    // An empty or malformed URL is ignored without notice.
    if (url.isValid()) {
        QDesktopServices::openUrl(url);
    }
}

} // namespace korvel
