#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

// The settings this build was made with, one table, keyed by the names of
// the CMake cache variables that set them: the update feed and its public
// key (KORVEL_UPDATE_FEED_BASE, KORVEL_UPDATE_FEED_URL,
// KORVEL_UPDATE_PUBLIC_KEY), the maker's website root (KORVEL_WEBSITE_ROOT),
// the build number and the rights notice (DUSTMERE_BUILD,
// DUSTMERE_COPYRIGHT), and the version (DUSTMERE_VERSION, the project's).
// A setting left empty is not in the table.
class BuildInfo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr auto versionKey = "DUSTMERE_VERSION";
    static constexpr auto buildKey = "DUSTMERE_BUILD";
    static constexpr auto copyrightKey = "DUSTMERE_COPYRIGHT";

    using QObject::QObject;

    static QVariantMap table();
    // The entry's text; empty when the build has none.
    Q_INVOKABLE static QString string(const QString& key);
};

} // namespace dustmere::app
