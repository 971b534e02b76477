/*
 * Makes one updater that is switched off, one that runs on canned settings, and update windows at
 * named steps. The running updater gets its framework from a factory that answers settings reads
 * with fixed values and drops writes, so each run starts from the same state. The environment has
 * to be complete before it is moved into the updater and configure() names the feed.
 */
#include "UpdatesFixture.h"

#include "SoftwareUpdater.h"
#include "UpdaterSetup.h"

#include <QDateTime>
#include <QTimeZone>

using namespace korvel;

UpdatesFixture::UpdatesFixture(QObject* parent) : QObject(parent) {
    // An empty environment and no feed leave this one off.
    disabled_ = std::make_unique<KorvelUpdater>(KorvelUpdater::Environment{});
    disabled_->configure(std::nullopt);

    KorvelUpdater::Environment environment;
    // 32 equal bytes give 44 Base64 characters. The factory below reads the key back from info, so
    // it has to be well formed.
    environment.info = {{QString::fromLatin1(UpdaterSetup::publicKeyKey),
                         QString::fromLatin1(QByteArray(32, 'k').toBase64())}};
    environment.makeFramework = [](const QVariantMap& info, FeedURLDelegate& feed, GentleReminderDelegate& reminders,
                                   UpdateUserDriver& window) -> std::unique_ptr<UpdateFramework> {
        SoftwareUpdater::Options options;
        options.version = QStringLiteral("0.1.0");
        options.publicKey = *UpdaterSetup::publicKey(info);
        // Made from local time and stored as UTC: in a zone two hours ahead, 9:41 is stored as
        // 07:41 and reads 9:41 again once turned back.
        const QString lastCheck =
            QDateTime(QDate(2026, 3, 14), QTime(9, 41), QTimeZone::systemTimeZone()).toUTC().toString(Qt::ISODate);
        // Every other key answers with an invalid QVariant, as if it had not been set.
        options.readSetting = [lastCheck](const QString& key) {
            return key == QLatin1String(SoftwareUpdater::lastCheckDateKey) ? QVariant(lastCheck) : QVariant();
        };
        options.writeSetting = [](const QString&, const QVariant&) {};
        // Puts the first check off to long after the picture is done.
        options.firstCheckDelay = std::chrono::hours(24);
        return std::make_unique<SoftwareUpdater>(std::move(options), feed, reminders, window);
    };
    running_ = std::make_unique<KorvelUpdater>(std::move(environment));
    running_->configure(QUrl(QStringLiteral("https://updates.example.invalid/updates/dustmere/appcast.xml")));
}

UpdatesFixture::~UpdatesFixture() = default;

// An unknown step leaves the driver as it was constructed.
UpdateUserDriver* UpdatesFixture::window(const QString& step) {
    auto driver = std::make_unique<UpdateUserDriver>();
    const QString notes = QStringLiteral(
        "• The disk map draws twice as fast on large folders.\n"
        "• Smart Scan holds back caches of apps that are running.\n"
        "• Fixed: the Collector forgot its order after a sweep.");
    if (step == QLatin1String("checking")) {
        driver->showChecking();
    } else if (step == QLatin1String("upToDate")) {
        driver->showUpToDate(QStringLiteral("0.1.0"));
    } else if (step == QLatin1String("available")) {
        driver->showAvailable(QStringLiteral("1.2"), QStringLiteral("0.1.0"), notes);
    } else if (step == QLatin1String("downloading")) {
        // The offer comes first, so the version and notes are given before the progress, 18.4 of
        // 42.7 million or about 43 percent.
        driver->showAvailable(QStringLiteral("1.2"), QStringLiteral("0.1.0"), notes);
        driver->showDownloading(18'400'000, 42'700'000);
    } else if (step == QLatin1String("revealed")) {
        driver->showRevealed("/home/ann/Downloads/Dustmere-1.2.tar.xz");
    } else if (step == QLatin1String("refused")) {
        driver->showRefused(QStringLiteral("The download does not match the maker's signature, so it was removed."));
    } else if (step == QLatin1String("failed")) {
        driver->showFailed(QStringLiteral("The server updates.korvel.app did not answer in time."));
    }
    windows_.push_back(std::move(driver));
    return windows_.back().get();
}
