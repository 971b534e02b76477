#pragma once

#include "Appcast.h"
#include "UpdateDownloadFile.h"
#include "UpdateFramework.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSslCertificate>
#include <QTimer>
#include <QVariant>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QNetworkReply;

namespace korvel {

class FeedURLDelegate;
class GentleReminderDelegate;
class UpdateUserDriver;

// The update machinery: reads the feed over HTTPS, offers a newer signed
// release in the update window, downloads it into the user's Downloads
// folder, checks its Ed25519 signature over exactly the bytes received and
// only then gives it its name and shows it in the file manager. Installing
// is the user's: nothing downloaded is ever opened or run. Scheduled checks
// run every day while automatic checks are on. Main thread only.
class SoftwareUpdater : public UpdateFramework {
    Q_OBJECT

public:
    struct Options {
        QString appName = QStringLiteral("Dustmere");
        // Compared with the feed's versions (the build number, else the
        // short version), and the version as people read it.
        QString version;
        QString displayVersion;
        QByteArray publicKey;
        // The user's Downloads folder unless given.
        std::function<std::filesystem::path()> downloadsFolder;
        std::function<void(const std::filesystem::path&)> reveal;
        // Trusted beside the system's certificate authorities.
        QList<QSslCertificate> extraCertificateAuthorities;
        // Where the automatic-check setting and the last-check date live
        // (the program's settings); kept in memory when not given.
        std::function<QVariant(const QString& key)> readSetting;
        std::function<void(const QString& key, const QVariant& value)> writeSetting;
        // Whether the program has the focus now.
        std::function<bool()> hasFocus;
        std::chrono::milliseconds transferTimeout{30'000};
        std::chrono::milliseconds checkInterval{std::chrono::hours(24)};
        // The first scheduled check waits this long after the start.
        std::chrono::milliseconds firstCheckDelay{std::chrono::seconds(20)};
        qint64 maximumDownloadBytes = qint64(2) << 30;
    };

    static constexpr auto automaticChecksKey = "korvel.updates.automaticChecks";
    static constexpr auto lastCheckDateKey = "korvel.updates.lastCheckDate";

    SoftwareUpdater(Options options, FeedURLDelegate& feed, GentleReminderDelegate& reminders,
                    UpdateUserDriver& window, QObject* parent = nullptr);
    ~SoftwareUpdater() override;

    std::optional<QString> start() override;
    bool canCheckForUpdates() const override;
    std::optional<QDateTime> lastUpdateCheckDate() const override;
    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool enabled) override;
    void checkForUpdates() override;

    // A check on the schedule's behalf: silent unless it finds an update.
    void checkInBackground();

private:
    enum class Phase { idle, checking, offering, downloading, finished };

    void beginCheck(bool userInitiated);
    void feedArrived();
    void offer(const AppcastItem& item);
    void download();
    void downloadArrived();
    void finishSession();
    // A safety check said no (refuse), or something failed on the way.
    void refuse(const QString& reason);
    void fail(const QString& reason);
    void endWith(const QString& reason, bool refused);
    void recordCheck();
    void scheduleNextCheck();
    void setPhase(Phase phase);
    QNetworkReply* get(const QUrl& url, const QByteArray& accept);
    // Why a finished reply failed, and whether that is a safety refusal.
    std::optional<std::pair<QString, bool>> replyFailure(QNetworkReply& reply, const QString& what) const;

    Options options_;
    FeedURLDelegate& feed_;
    GentleReminderDelegate& reminders_;
    UpdateUserDriver& window_;
    QNetworkAccessManager network_;
    QTimer schedule_;
    bool started_ = false;
    Phase phase_ = Phase::idle;
    bool userInitiated_ = false;
    // The release offered, and whether it waits for the user's attention.
    std::optional<AppcastItem> offered_;
    bool waitingForAttention_ = false;
    QPointer<QNetworkReply> reply_;
    QByteArray feedBytes_;
    // Why the program itself ended the transfer.
    std::optional<std::pair<QString, bool>> abortReason_;
    std::optional<UpdateDownloadFile> file_;
};

} // namespace korvel
