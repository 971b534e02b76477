#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace korvel {

// Where the update feeds of the maker's programs are published.
class KorvelUpdateFeed {
public:
    // The base address, a setting of the build; nothing when none was set.
    static std::optional<QUrl> baseURL();
    // <base>/<slug>/appcast.xml; nothing for an empty slug, one that ends in
    // "-", or one with a character other than a–z, 0–9 and "-".
    static std::optional<QUrl> feedURL(const QString& slug, const std::optional<QUrl>& base);
};

} // namespace korvel
