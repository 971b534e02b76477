#pragma once

// The program's real main window over the test's temporary home: the
// application object as the program starts it, with settings of the test's
// own, no welcome window, no volume listing and no free-space watch.
#include "QuickItemSearch.h"
#include "TestHome.h"

#include "core/AppModel.h"
#include "shell/DustmereApp.h"
#include "core/ExclusionStore.h"
#include "integration/FreeSpaceMonitor.h"
#include "settings/DustmereOnboarding.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace dustmere::test {

class MainWindowFixture {
public:
    // `adjust` changes the services the model gets (a held scan, say);
    // `adjustOptions` the rest of the application's options.
    explicit MainWindowFixture(const TestHome& home,
                               const std::function<void(app::AppModelServices&)>& adjust = {},
                               const std::function<void(app::DustmereApp::Options&)>& adjustOptions = {}) {
        app::FreeSpaceMonitor::shared().stop();
        app::Defaults defaults = app::Defaults::atFile(settings_.filePath(QStringLiteral("settings.ini")));
        defaults.setBoolean(app::onboardingShownKey, true); // no welcome window takes the keys
        app::AppModelServices services = app::AppModelServices::system();
        services.defaults = defaults;
        services.exclusions = &exclusions_;
        services.home = home.home().string();
        services.openUrl = [](const QUrl&) {};
        if (adjust) {
            adjust(services);
        }
        app::DustmereApp::Options options{
            .arguments = {QStringLiteral("dustmere")},
            .defaults = defaults,
            .services = services,
            .volumeListing = [] { return std::vector<app::VolumeInfo>{}; },
            .onStep = {},
        };
        if (adjustOptions) {
            adjustOptions(options);
        }
        app_ = std::make_unique<app::DustmereApp>(std::move(options));
    }

    // Loads the window, shows it and gives it the keyboard.
    [[nodiscard]] bool launch() {
        if (!app_->launch(engine_) || !window()) {
            return false;
        }
        window()->requestActivate();
        return QTest::qWaitForWindowActive(window());
    }

    app::DustmereApp& app() { return *app_; }
    app::AppModel& model() { return app_->model(); }
    QQmlApplicationEngine& engine() { return engine_; }
    QQuickWindow* window() { return app_->mainWindow(); }
    QQuickItem* root() { return window()->contentItem(); }
    // A top-level window of the program other than the main one, by its object name.
    QQuickWindow* otherWindow(const QString& name) {
        for (QObject* object : engine_.rootObjects()) {
            if (auto* found = object->findChild<QQuickWindow*>(name)) {
                return found;
            }
        }
        return nullptr;
    }

    QQuickItem* item(const QString& name) { return findItem(root(), name); }

    // Waits for the window to draw a frame: whatever changed before is laid
    // out by then (and a binding loop reported).
    [[nodiscard]] bool drawn() {
        QSignalSpy swapped(window(), &QQuickWindow::frameSwapped);
        window()->update();
        return QTest::qWaitFor([&] { return swapped.count() > 0; }, 20'000);
    }

    static QPoint centerOf(const QQuickItem* item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    void click(const QQuickItem* item, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(window(), button, Qt::NoModifier, centerOf(item));
    }

private:
    QTemporaryDir settings_;
    app::ExclusionStore exclusions_{std::nullopt};
    // The window goes before the application object it shows.
    std::unique_ptr<app::DustmereApp> app_;
    QQmlApplicationEngine engine_;
};

} // namespace dustmere::test
