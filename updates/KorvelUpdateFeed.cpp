/*
 * Turns the build's base address and a program's slug into the address of its feed, giving nothing
 * as soon as one part fails its check.
 */
#include "KorvelUpdateFeed.h"

namespace korvel {

std::optional<QUrl> KorvelUpdateFeed::baseURL(const QVariantMap& info) {
    const QVariant entry = info.value(QLatin1String(baseURLKey));
    // A missing entry gives an invalid variant, which fails this test too.
    if (entry.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return baseURL(entry.toString());
}

std::optional<QUrl> KorvelUpdateFeed::baseURL(const QString& text) {
    QUrl base(text.trimmed(), QUrl::StrictMode);
    if (!base.isValid() || base.scheme() != QLatin1String("https") || base.host().isEmpty()) {
        return std::nullopt;
    }
    // An empty path becomes "/", and "/updates" becomes "/updates/".
    if (!base.path().endsWith(QLatin1Char('/'))) {
        base.setPath(base.path() + QLatin1Char('/'));
    }
    return base;
}

std::optional<QUrl> KorvelUpdateFeed::feedURL(const QString& slug, const std::optional<QUrl>& base) {
    if (!base || slug.isEmpty() || slug.startsWith(QLatin1Char('-'))) {
        return std::nullopt;
    }
    // The allow-list keeps "/", ".", "%" and capitals out, so a slug stays one path segment:
    // "dustmere" under "/updates/" gives "/updates/dustmere/appcast.xml".
    for (QChar c : slug) {
        const bool allowed = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                             (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
        if (!allowed) {
            return std::nullopt;
        }
    }
    QUrl feed = *base;
    QString path = feed.path();
    if (!path.endsWith(QLatin1Char('/'))) {
        path += QLatin1Char('/');
    }
    feed.setPath(path + slug + QStringLiteral("/appcast.xml"));
    return feed;
}

} // namespace korvel
