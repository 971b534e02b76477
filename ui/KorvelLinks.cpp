/*
 * Turns a configured website root into one normalized base URL and builds the list of help links
 * from it. Both factories end in fromRoot(), so a KorvelLinks made through them holds an http or
 * https root with a host and a path ending in "/".
 */
#include "KorvelLinks.h"

namespace korvel {

std::optional<KorvelLinks> KorvelLinks::fromInfo(const QVariantMap& info) {
    const QVariant entry = info.value(QLatin1String(websiteRootKey));
    // A missing entry comes back as an invalid QVariant, so this check covers absence as well as a
    // wrong type.
    if (entry.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return fromRoot(entry.toString());
}

std::optional<KorvelLinks> KorvelLinks::fromRoot(const QString& root) {
    QUrl url(root.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")) || url.host().isEmpty()) {
        return std::nullopt;
    }
    url.setQuery(QString());
    url.setFragment(QString());
    // Relative resolution replaces whatever follows the last "/". With the path "/site", "support"
    // would resolve to "/support"; with "/site/" it gives "/site/support".
    if (!url.path().endsWith(QLatin1Char('/'))) {
        url.setPath(url.path() + QLatin1Char('/'));
    }
    return KorvelLinks(url);
}

QString KorvelLinks::slug(const QString& webIdentifier) {
    QString slug;
    // Other characters are dropped, not replaced: "My App-2" becomes "myapp-2".
    for (QChar c : webIdentifier.toLower()) {
        if (c.isLetter() || c.isDigit() || c == QLatin1Char('-')) {
            slug += c;
        }
    }
    return slug.isEmpty() ? QStringLiteral("korvel") : slug;
}

QList<KorvelHelpLink> KorvelHelpLink::standardLinks(const KorvelLinks& links, const QString& webIdentifier,
                                                    const QString& displayName) {
    return {
        {displayName + QStringLiteral(" Documentation"), QStringLiteral("Docs"), links.docs(webIdentifier), false},
        {displayName + QStringLiteral(" Guides"), QStringLiteral("Guides"), links.guides(webIdentifier), false},
        {QStringLiteral("Contact Support"), QStringLiteral("Support"), links.support(), false},
        {QStringLiteral("Korvel Website"), QStringLiteral("Website"), links.website(), true},
        {QStringLiteral("Terms of Use"), QStringLiteral("Terms"), links.terms(), false},
        {QStringLiteral("Privacy Policy"), QStringLiteral("Privacy"), links.privacy(), false},
    };
}

} // namespace korvel
