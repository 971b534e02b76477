#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// The texts and links of the About window and of the help menu's entries,
// worked out where tests reach them.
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
    // The help list for a menu: every link as {title, url, startsSection},
    // in order; empty without a usable website root.
    Q_INVOKABLE static QVariantList helpLinks(const QString& websiteRoot, const QString& webIdentifier,
                                              const QString& displayName);
    // Opens a link of the row or the menu in the user's browser.
    Q_INVOKABLE static void open(const QUrl& url);
};

} // namespace korvel
