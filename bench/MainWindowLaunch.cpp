#include "MainWindowLaunch.h"

#include "core/AppModel.h"
#include "integration/FreeSpaceMonitor.h"
#include "settings/DustmereOnboarding.h"

#include <QUrl>

namespace dustmere::bench {

void moveHomeTo(const QString& home) {
    qputenv("HOME", home.toUtf8());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        // The variable's name serves as the folder's name: a home of /tmp/h gives
        // /tmp/h/XDG_DATA_HOME.
        qputenv(name, (home + QLatin1Char('/') + QLatin1String(name)).toUtf8());
    }
}

std::unique_ptr<LaunchedMainWindow> launchMainWindow(const QString& home) {
    app::FreeSpaceMonitor::shared().stop();
    app::Defaults defaults = app::Defaults::atFile(home + QStringLiteral("/settings.ini"));
    defaults.setBoolean(app::onboardingShownKey, true); // no welcome window
    auto launched = std::make_unique<LaunchedMainWindow>();
    app::AppModelServices services = app::AppModelServices::system();
    services.defaults = defaults;
    // The services hold this address, so the store lives in the heap object that is returned,
    // where it stays put when the pointer is moved.
    services.exclusions = &launched->exclusions;
    services.home = home.toStdString();
    services.openUrl = [](const QUrl&) {};
    launched->engine = std::make_unique<QQmlApplicationEngine>();
    app::DustmereApp::Options options;
    options.arguments = {QStringLiteral("dustmere")};
    options.defaults = defaults;
    options.services = services;
    options.volumeListing = [] { return std::vector<app::VolumeInfo>{}; };
    launched->program = std::make_unique<app::DustmereApp>(std::move(options));
    if (!launched->program->launch(*launched->engine) || !launched->program->mainWindow()) {
        return nullptr;
    }
    return launched;
}

} // namespace dustmere::bench
