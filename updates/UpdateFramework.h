#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

namespace korvel {

// What KorvelUpdater needs of the software-update machinery, and no more:
// start it, mirror its can-check flag and last-check date, read and write its
// automatic-check setting, and ask it for a check on the user's request (it
// then shows its own window). SoftwareUpdater is the real one; tests give
// their own.
class UpdateFramework : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts the machinery: nothing on success, else why not.
    virtual std::optional<QString> start() = 0;

    virtual bool canCheckForUpdates() const = 0;
    virtual std::optional<QDateTime> lastUpdateCheckDate() const = 0;

    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool enabled) = 0;

    virtual void checkForUpdates() = 0;

    // The name used in texts about it.
    static QString name() { return QStringLiteral("Korvel Updates"); }

signals:
    void canCheckForUpdatesChanged();
    void lastUpdateCheckDateChanged();
};

} // namespace korvel
