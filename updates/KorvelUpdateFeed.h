#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace korvel {

// Where the update feeds of the maker's programs are published: one folder
// per program, named by its slug, under the maker's update folder.
class KorvelUpdateFeed {
public:
    // The build-info entry that names the maker's update folder.
    static constexpr auto baseURLKey = "KORVEL_UPDATE_FEED_BASE";

    // The maker's update folder ("https://<host>/updates/"), from the build's
    // entry; nothing when the build names none.
    static std::optional<QUrl> baseURL(const QVariantMap& info);
    // The address given as text: nothing unless it is an https address with
    // a host. A missing final "/" is added.
    static std::optional<QUrl> baseURL(const QString& text);
    // <base>/<slug>/appcast.xml; nothing for an empty slug, one that begins
    // with "-", or one with a character other than a–z, 0–9 and "-".
    static std::optional<QUrl> feedURL(const QString& slug, const std::optional<QUrl>& base);
};

} // namespace korvel
