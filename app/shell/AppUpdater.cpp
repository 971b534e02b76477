/*
 * Fills in the environment through which the shared updater reaches this program. The framework is
 * not built here: makeFramework is stored and builds it when called, from the build table it is
 * handed then. Settings, focus and file manager are passed as callbacks, so the updater needs no
 * knowledge of the classes behind them.
 */
#include "shell/AppUpdater.h"

#include "core/BuildInfo.h"
#include "platform/FileManager.h"

#include "SoftwareUpdater.h"
#include "UpdaterSetup.h"

#include <QDesktopServices>
#include <QGuiApplication>

namespace dustmere::app {

korvel::KorvelUpdater::Environment updaterEnvironment(const QVariantMap& info, Defaults defaults,
                                                      std::function<bool()> showsMainWindow) {
    korvel::KorvelUpdater::Environment environment;
    environment.info = info;
    environment.showsMainWindow = std::move(showsMainWindow);
    // Defaults is captured by value, since this runs after the function's own parameter is gone.
    environment.makeFramework = [defaults](const QVariantMap& info, korvel::FeedURLDelegate& feed,
                                           korvel::GentleReminderDelegate& reminders,
                                           korvel::UpdateUserDriver& window) -> std::unique_ptr<korvel::UpdateFramework> {
        korvel::SoftwareUpdater::Options options;
        // Set before the build number is looked up, because it is the fallback: a table with
        // version 2.1 and no build number gives 2.1 for both.
        options.displayVersion = info.value(QLatin1String(BuildInfo::versionKey)).toString();
        // Releases are told apart by their build number where the build has one.
        options.version = info.value(QLatin1String(BuildInfo::buildKey), options.displayVersion).toString();
        options.publicKey = korvel::UpdaterSetup::publicKey(info).value_or(QByteArray());
        options.reveal = [](const std::filesystem::path& file) {
            FileManager::reveal(file.string(), qApp, [](const QUrl& folder) { QDesktopServices::openUrl(folder); });
        };
        options.readSetting = [defaults](const QString& key) { return defaults.value(key); };
        // Mutable because setValue is called on the closure's own copy of the defaults.
        options.writeSetting = [defaults](const QString& key, const QVariant& value) mutable {
            defaults.setValue(key, value);
        };
        options.hasFocus = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
        return std::make_unique<korvel::SoftwareUpdater>(std::move(options), feed, reminders, window);
    };
    return environment;
}

} // namespace dustmere::app
