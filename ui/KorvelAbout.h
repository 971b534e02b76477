#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// The texts and links of the About window, worked out where tests reach them.
class KorvelAbout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // "Version 2.3 (41)"; the build only when there is one and it differs
    // from the short version, which is "1.0" when there is none. An empty
    // text counts as none.
    Q_INVOKABLE static QString versionLine(const QString& shortVersion, const QString& build);

    // The links row: each help link but the website's, as {title, url}
    // maps, in the help list's order; empty without a usable website root.
    Q_INVOKABLE static QVariantList links(const QString& websiteRoot, const QString& webIdentifier,
                                          const QString& appName);
    // Opens a link of the row in the user's browser.
    Q_INVOKABLE static void open(const QUrl& url);
};

} // namespace korvel
