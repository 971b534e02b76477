#pragma once

#include "UpdaterDelegates.h"
#include "UpdateFramework.h"
#include "UpdateUserDriver.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace korvel {

// The program's one updater: it starts the update machinery only when the
// build's update configuration is sound, mirrors the machinery's state for
// the menus and the settings, runs the check the user asks for and keeps the
// version of an update that a scheduled check found while it should not
// interrupt. Main thread only.
//
// States: not started (reason "Updater not started.") and disabled (the
// configuration's reason) may start again; running and failed (the
// machinery refused to start) are final for the process.
class KorvelUpdater : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The program makes its one updater.")
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY changed)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY changed)
    Q_PROPERTY(bool hasDisabledReason READ hasDisabledReason NOTIFY changed)
    Q_PROPERTY(QString disabledReason READ disabledReasonText NOTIFY changed)
    Q_PROPERTY(bool hasPendingUpdate READ hasPendingUpdate NOTIFY changed)
    Q_PROPERTY(QString pendingUpdateVersion READ pendingUpdateVersionText NOTIFY changed)
    Q_PROPERTY(QString pendingUpdateTitle READ pendingUpdateTitleText NOTIFY changed)
    Q_PROPERTY(QString lastCheckedText READ lastCheckedText NOTIFY changed)
    Q_PROPERTY(bool automaticChecksEnabled READ automaticChecksEnabled WRITE setAutomaticChecksEnabled NOTIFY changed)
    Q_PROPERTY(korvel::UpdateUserDriver* window READ window CONSTANT)

public:
    using FrameworkFactory = std::function<std::unique_ptr<UpdateFramework>(
        const QVariantMap& info, FeedURLDelegate& feed, GentleReminderDelegate& reminders, UpdateUserDriver& window)>;

    // What the updater takes from the program.
    struct Environment {
        // The build-info table: the feed and public-key entries.
        QVariantMap info;
        FrameworkFactory makeFramework;
        // Whether the program shows its main window now (an update found by a
        // scheduled check may then show at once).
        std::function<bool()> showsMainWindow;
    };

    explicit KorvelUpdater(Environment environment, QObject* parent = nullptr);
    ~KorvelUpdater() override;

    // The process's updater, made on first use with an empty environment.
    static KorvelUpdater& shared();
    // Sets up the shared updater with the feed (see configure).
    static KorvelUpdater& start(const std::optional<QUrl>& feedURL);

    // Replaces the environment; only before the machinery is made.
    void setEnvironment(Environment environment);

    // Checks the configuration and starts the machinery when it is sound.
    // Does nothing once the machinery exists (running or failed).
    void configure(const std::optional<QUrl>& feedURL);

    // The check the user asked for. Without machinery nothing happens; while
    // it cannot check, only a waiting update lets the check go on.
    Q_INVOKABLE void checkForUpdates();

    bool canCheckForUpdates() const { return canCheckForUpdates_; }
    std::optional<QDateTime> lastUpdateCheckDate() const { return lastUpdateCheckDate_; }
    std::optional<QString> pendingUpdateVersion() const { return pendingUpdateVersion_; }
    bool isRunning() const { return isRunning_; }
    std::optional<QString> disabledReason() const { return disabledReason_; }

    // The machinery's setting; false without machinery, where writing does
    // nothing. Writing the value it has already changes nothing.
    bool automaticChecksEnabled() const;
    void setAutomaticChecksEnabled(bool enabled);

    // The menu title of the waiting update, while there is one.
    std::optional<QString> pendingUpdateTitle() const;
    // "Update Available (1.4.2)…", or "Update Available…" for a blank version.
    static QString updateAvailableTitle(const QString& version);
    // "Last checked: never", else the date and time in the locale's style.
    static QString lastCheckedText(const std::optional<QDateTime>& date);

    UpdateUserDriver* window() { return &window_; }
    // The machinery, once made.
    UpdateFramework* framework() const { return framework_.get(); }

signals:
    void changed();

private:
    friend class GentleReminderDelegate;

    void setPendingUpdateVersion(std::optional<QString> version);
    void mirrorFramework();

    bool hasDisabledReason() const { return disabledReason_.has_value(); }
    QString disabledReasonText() const { return disabledReason_.value_or(QString()); }
    bool hasPendingUpdate() const { return pendingUpdateVersion_.has_value(); }
    QString pendingUpdateVersionText() const { return pendingUpdateVersion_.value_or(QString()); }
    QString pendingUpdateTitleText() const { return pendingUpdateTitle().value_or(QString()); }
    QString lastCheckedText() const { return lastCheckedText(lastUpdateCheckDate_); }

    Environment environment_;
    UpdateUserDriver window_;
    bool canCheckForUpdates_ = false;
    std::optional<QDateTime> lastUpdateCheckDate_;
    std::optional<QString> pendingUpdateVersion_;
    bool isRunning_ = false;
    std::optional<QString> disabledReason_ = QStringLiteral("Updater not started.");
    // Made together by the set-up and kept for the life of the machinery.
    std::unique_ptr<FeedURLDelegate> feedDelegate_;
    std::unique_ptr<GentleReminderDelegate> reminderDelegate_;
    std::unique_ptr<UpdateFramework> framework_;
};

// Gives QML the process's updater: SharedUpdater.updater.
class SharedUpdater : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(korvel::KorvelUpdater* updater READ updater CONSTANT)

public:
    using QObject::QObject;
    KorvelUpdater* updater() const { return &KorvelUpdater::shared(); }
};

} // namespace korvel
