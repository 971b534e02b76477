#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

namespace korvel {

// One release of an update feed: an RSS item whose enclosure names the file,
// its length and, in our namespace, its version, display version and the
// Base64 Ed25519 signature of the file's bytes.
struct AppcastItem {
    QString title;
    QString notes; // the item's description, as plain text
    QString version;
    QString shortVersion;
    QUrl url;
    std::optional<qint64> length;
    QString signature;

    // The version as people read it.
    QString displayVersion() const { return shortVersion.trimmed().isEmpty() ? version : shortVersion; }

    bool operator==(const AppcastItem&) const = default;
};

// The update feed ("appcast"): an RSS 2.0 document.
//   <rss version="2.0" xmlns:korvel="https://korvel.app/xmlns/updates">
//     <channel><item>
//       <title>Dustmere 1.2</title>
//       <description>What changed, as plain text.</description>
//       <enclosure url="https://…/Dustmere-1.2.tar.xz" length="123456"
//                  korvel:version="12" korvel:shortVersion="1.2" korvel:signature="…"/>
//     </item></channel>
//   </rss>
class Appcast {
public:
    static constexpr qint64 maximumBytes = 1 << 20;
    static constexpr auto namespaceURI = "https://korvel.app/xmlns/updates";

    // The feed's items in document order, or why it cannot be read. A
    // document type declaration is refused, so no entity is ever expanded.
    // Items without an enclosure or a version are passed over.
    static std::variant<QList<AppcastItem>, QString> parse(const QByteArray& xml);

    // The item with the highest version above `current`; items whose version
    // has no order are passed over.
    static std::optional<AppcastItem> newestAfter(const QList<AppcastItem>& items, const QString& current);
};

} // namespace korvel
