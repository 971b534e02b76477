#pragma once

#include "core/AppModelServices.h"
#include "core/Defaults.h"
#include "core/ExclusionStore.h"
#include "integration/FreeSpaceMonitor.h"
#include "shell/DustmereApp.h"

#include <QQmlApplicationEngine>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace dustmere::test {

// The application built over settings of the test's own, with the steps of
// its start-up as reported, and its engine once launched.
struct LaunchedApp {
    std::vector<app::DustmereApp::Step> steps;
    std::unique_ptr<app::DustmereApp> app;
    std::unique_ptr<QQmlApplicationEngine> engine;
};

// Builds the application (no volumes listed, `home` as its home folder) and,
// when asked, launches it with its main window; nothing when that fails.
inline std::unique_ptr<LaunchedApp> launchApp(app::Defaults defaults, app::ExclusionStore& exclusions,
                                              const std::string& home,
                                              QStringList arguments = {QStringLiteral("dustmere")},
                                              bool launch = true) {
    app::FreeSpaceMonitor::shared().stop();
    auto launched = std::make_unique<LaunchedApp>();
    app::AppModelServices services = app::AppModelServices::system();
    services.defaults = defaults;
    services.exclusions = &exclusions;
    services.home = home;
    launched->app = std::make_unique<app::DustmereApp>(app::DustmereApp::Options{
        .arguments = arguments,
        .defaults = defaults,
        .services = services,
        .volumeListing = [] { return std::vector<app::VolumeInfo>{}; },
        .onStep = [steps = &launched->steps](app::DustmereApp::Step step) { steps->push_back(step); },
    });
    if (launch) {
        launched->engine = std::make_unique<QQmlApplicationEngine>();
        if (!launched->app->launch(*launched->engine)) {
            return nullptr;
        }
    }
    return launched;
}

} // namespace dustmere::test
