#include "KorvelUpdateFeed.h"

namespace korvel {

std::optional<QUrl> KorvelUpdateFeed::baseURL() {
    const QUrl base(QStringLiteral(KORVEL_UPDATE_FEED_BASE));
    if (!base.isValid() || base.isEmpty() || base.scheme() != QLatin1String("https")) {
        return std::nullopt;
    }
    return base;
}

std::optional<QUrl> KorvelUpdateFeed::feedURL(const QString& slug, const std::optional<QUrl>& base) {
    if (!base || slug.isEmpty() || slug.endsWith(QLatin1Char('-'))) {
        return std::nullopt;
    }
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
