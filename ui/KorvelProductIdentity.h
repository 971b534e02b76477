#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// The program's web identifier ("dustmere"), display name ("Dustmere") and
// the maker's website root that the build names (empty for none), set once
// at start-up before any window shows; the help links and the About window
// read them. Kept with the application object, so they last as
// long as it does.
class KorvelProductIdentity : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString webIdentifier READ webIdentifier CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(QString websiteRoot READ websiteRoot CONSTANT)

public:
    using QObject::QObject;

    static void set(const QString& webIdentifier, const QString& displayName, const QString& websiteRoot = {});
    static QString webIdentifier();
    static QString displayName();
    static QString websiteRoot();
};

} // namespace korvel
