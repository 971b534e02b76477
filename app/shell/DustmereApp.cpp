/*
 * Builds the program's models, connects them to each other and to the shared services, and runs
 * the start, the reopening and the end of the main window. The constructor makes everything that
 * needs no window; launch then loads the QML, which can find the registered models, and hands over
 * the URLs from the command line. Later requests from the tray menu, a second start or automation
 * come back through showMainWindow. Callbacks made before the window exists look it up when they
 * are called, and the destructor unregisters the models before they go.
 */
#include "shell/DustmereApp.h"

#include "core/AppModel.h"
#include "core/BuildInfo.h"
#include "core/LocaleFollower.h"
#include "core/MountWatcher.h"
#include "core/PathUrl.h"
#include "core/SharedModels.h"
#include "core/WorkerPools.h"
#include "shell/AppStartup.h"
#include "shell/AppUpdater.h"
#include "shell/DustmereAppDelegate.h"
#include "shell/SingleInstance.h"

#include "cleaners/QuickCleanExtrasModel.h"
#include "cleaners/QuickCleanModel.h"
#include "cleaners/SmartScanModel.h"
#include "collector/CleanupHistoryModel.h"
#include "devjunk/DeveloperJunkModel.h"
#include "duplicates/DuplicatesModel.h"
#include "files/LargeFilesModel.h"
#include "history/ScanHistoryModel.h"
#include "integration/DustmereAutomation.h"
#include "integration/DustmereIntents.h"
#include "integration/DustmereServicesProvider.h"
#include "integration/FreeSpaceMenuBar.h"
#include "integration/FreeSpaceMonitor.h"
#include "platform/FileManager.h"
#include "settings/GeneralSettings.h"
#include "settings/DustmereOnboarding.h"
#include "settings/GeneralSettingsModel.h"
#include "storage/SpaceInsightsModel.h"
#include "uninstall/UninstallerModel.h"

#include "base/Paths.h"
#include "history/ScanHistoryStore.h"

#include "KorvelLinks.h"
#include "KorvelProductIdentity.h"
#include "KorvelUpdateFeed.h"
#include "KorvelUpdater.h"

#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <chrono>

namespace dustmere::app {
namespace {

// How long the end of the program waits for background work it cancelled.
constexpr std::chrono::milliseconds shutdownGrace{2000};

// For models that need nothing but a parent; those with replaceable services are built by hand in
// the constructor. The app owns the result, and the step is reported once the model can be found
// in SharedModels.
template <class Model>
Model* makeModel(DustmereApp& app, DustmereApp::Step step) {
    auto* model = new Model(&app);
    SharedModels::add(model);
    app.reportStep(step);
    return model;
}

// The application model's services with the desktop's file manager and the
// shared cleanup history where the given ones leave them out.
AppModelServices withApplicationServices(AppModelServices services) {
    // Fills gaps only, so services given in the options, as well as the system's own, keep what
    // they already set.
    if (!services.showFolders) {
        services.showFolders = FileManager::showFolders;
    }
    if (!services.cleanupHistory) {
        services.cleanupHistory = &CleanupHistoryModel::shared();
    }
    return services;
}

} // namespace

// The order matters: model_ is made before the models that receive it through setAppModel, and
// quickClean_ before quickCleanExtras_, which takes both. Each service left out of the options
// falls back to the system's.
DustmereApp::DustmereApp(Options options, QObject* parent) : QObject(parent), options_(std::move(options)) {
    delegate_ = std::make_unique<DustmereAppDelegate>(*this);
    reportStep(Step::createDelegate);

    // The scan history of the default folder, the newest 10 scans a folder.
    auto* history = new ScanHistoryModel(
        ScanHistoryStore(normalizePath(ScanHistoryStore::defaultDirectory()), 10), this);
    model_ = new AppModel(history, withApplicationServices(options_.services.value_or(AppModelServices::system())),
                          this);
    // The other half of a two-way link: the model may already have been given this history as a
    // service, and the history now learns of the model.
    CleanupHistoryModel::shared().attach(model_);
    SharedModels::add(model_);
    reportStep(Step::createAppModel);
    quickClean_ = new QuickCleanModel(options_.quickCleanServices.value_or(QuickCleanModel::Services::system()), this);
    quickClean_->setAppModel(model_);
    SharedModels::add(quickClean_);
    reportStep(Step::createQuickCleanModel);
    // Made now but idle until its rows are first shown.
    quickCleanExtras_ = new QuickCleanExtrasModel(
        options_.quickCleanExtrasServices.value_or(QuickCleanExtrasModel::Services::system()), this);
    quickCleanExtras_->setAppModel(model_);
    quickCleanExtras_->setQuickClean(quickClean_);
    SharedModels::add(quickCleanExtras_);
    duplicates_ = makeModel<DuplicatesModel>(*this, Step::createDuplicatesModel);
    largeFiles_ = makeModel<LargeFilesModel>(*this, Step::createLargeFilesModel);
    largeFiles_->setAppModel(model_);
    uninstaller_ = makeModel<UninstallerModel>(*this, Step::createUninstallerModel);
    developerJunk_ = new DeveloperJunkModel(
        options_.developerJunkServices.value_or(DeveloperJunkModel::Services::system()), this);
    SharedModels::add(developerJunk_);
    reportStep(Step::createDeveloperJunkModel);
    developerJunk_->setAppModel(model_);
    smartScan_ = new SmartScanModel(
        options_.smartScanServices.value_or(SmartScanModel::Services::system(options_.defaults)), this);
    smartScan_->setAppModel(model_);
    SharedModels::add(smartScan_);
    reportStep(Step::createSmartScanModel);
    insights_ = makeModel<SpaceInsightsModel>(*this, Step::createSpaceInsightsModel);
    sidebarVolumes_ = new SidebarVolumes(options_.volumeListing, MountWatcher::mountTablePath, this);
    SharedModels::add(sidebarVolumes_);
    reportStep(Step::createSidebarVolumes);

    localeFollower_ = new LocaleFollower(this);
    reportStep(Step::setFormattingLocale);

    const QVariantMap info = BuildInfo::table();
    // The updater is shared and may ask about the window after this object is gone; the QPointer
    // is then null and the answer is false.
    korvel::KorvelUpdater::shared().setEnvironment(
        updaterEnvironment(info, options_.defaults, [app = QPointer<DustmereApp>(this)] {
            return app && app->mainWindow_ && app->mainWindow_->isVisible();
        }));
    korvel::KorvelUpdater::start(
        korvel::KorvelUpdateFeed::feedURL(QStringLiteral("dustmere"), korvel::KorvelUpdateFeed::baseURL(info)));
    reportStep(Step::startUpdater);
    // Read by the help links and the About window.
    korvel::KorvelProductIdentity::set(QStringLiteral("dustmere"), QStringLiteral("Dustmere"),
                                       info.value(QLatin1String(korvel::KorvelLinks::websiteRootKey)).toString());

    // The monitor gets its services before the menu bar item is handed the monitor and before
    // start below. A volume listing from the options replaces the system's here just as it feeds
    // the sidebar.
    FreeSpaceMonitor::Services monitorServices = FreeSpaceMonitor::Services::system();
    monitorServices.defaults = options_.defaults;
    if (options_.volumeListing) {
        monitorServices.listing = options_.volumeListing;
    }
    FreeSpaceMonitor::shared().setServices(std::move(monitorServices));
    menuBar_ = new MenuBarFreeSpace({options_.defaults, &FreeSpaceMonitor::shared(), menuActions(), options_.trayAvailable},
                                    this);
    SharedModels::add(menuBar_);
    reportStep(Step::readShowMenuBarFreeSpace);
    bool monitor = menuBar_->shown();
    // One reason is enough to run the monitor, so the alerts setting is read, and its step
    // reported, only when the menu bar item is hidden. With both off the monitor is not started
    // here.
    if (!monitor) {
        monitor = readFreeSpaceAlertsEnabled(options_.defaults);
        reportStep(Step::readFreeSpaceAlertsEnabled);
    }
    if (monitor) {
        FreeSpaceMonitor::shared().start();
        reportStep(Step::startFreeSpaceMonitor);
    }

    // The engine is looked up on each call because launch sets it later; until then the lambda
    // gives null.
    onboarding_ = makeOnboardingPresenter(options_.defaults, [this] { return engine_.data(); });
    SharedModels::add(onboarding_.get()); // the Help menu shows the welcome window through it
    generalSettings_ = new GeneralSettingsModel({options_.defaults, &FreeSpaceMonitor::shared(), {}, {}}, this);
    SharedModels::add(generalSettings_);
}

DustmereApp::~DustmereApp() {
    // Unregistered first, while all of them still exist, so that a lookup during the teardown
    // cannot return a model being destroyed.
    for (QObject* model : std::initializer_list<QObject*>{model_, quickClean_, quickCleanExtras_, duplicates_, largeFiles_, uninstaller_,
                                                          developerJunk_, smartScan_, insights_, sidebarVolumes_,
                                                          onboarding_.get(), menuBar_, generalSettings_}) {
        SharedModels::remove(model);
    }
    // Cancels the scan and the other work the models started, then gives the
    // workers a moment to notice before the process ends.
    delete model_;
    // Bounded by the grace of 2 seconds, so work that is slow to stop cannot hold up the exit for
    // longer. Deleting model_ by hand above also takes it off this object's list of children, so
    // it is not deleted a second time.
    WorkerPools::waitForIdle(shutdownGrace);
}

void DustmereApp::reportStep(Step step) const {
    if (options_.onStep) {
        options_.onStep(step);
    }
}

bool DustmereApp::launch(QQmlApplicationEngine& engine) {
    // Decided before any window exists, since a start at login may close the main window while
    // still inside launch.
    QGuiApplication::setQuitOnLastWindowClosed(delegate_->shouldTerminateAfterLastWindowClosed());
    delegate_->willFinishLaunching();
    engine_ = &engine;
    // On failure the delegate never hears that launching finished, and neither automation nor URLs
    // are handled.
    if (!loadMainWindow(engine)) {
        return false;
    }
    // Null when the root object is not a window; the steps below still run, but launch then
    // returns false.
    mainWindow_ = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    delegate_->didFinishLaunching();
    mainWindowShown();
    // Opened last, when the window and the automation are in place.
    const QList<QUrl> urls = launchURLs(options_.arguments);
    if (!urls.isEmpty()) {
        delegate_->openURLs(urls);
    }
    return mainWindow_ != nullptr;
}

void DustmereApp::mainWindowShown() {
    // Runs after mainWindow_ is set, because the callback does nothing without a window. The
    // models are attached before drain is called.
    DustmereAutomation::shared().attach(model_, smartScan_, [this] { showMainWindow(); });
    DustmereAutomation::shared().drain();
    // A start at login runs without its window.
    if (loginItem().takeMainWindowClose() && mainWindow_) {
        mainWindow_->close();
    }
}

bool DustmereApp::showMenuBarFreeSpace() const { return menuBar_->shown(); }

// Called from the constructor, long before there is a window: the actions capture this and look at
// mainWindow_ when they are chosen.
FreeSpaceMenuActions DustmereApp::menuActions() {
    FreeSpaceMenuActions actions;
    actions.openMainWindow = [this] { showMainWindow(); };
    actions.scanVolume = [this](const VolumeInfo& volume) {
        // The window comes forward first, so that the scan is seen from its start.
        showMainWindow();
        app::scanVolume(volume, *model_);
    };
    actions.showInFiles = [this](const VolumeInfo& volume) {
        const QUrl folder = fileUrl(volume.url);
        // The fallback holds its own copy of the folder, so it can be called after this action has
        // returned.
        FileManager::showFolders({folder}, this, [folder] { QDesktopServices::openUrl(folder); });
    };
    actions.openSettings = [this] { showSettingsWindow(); };
    actions.checkForUpdates = [] { korvel::KorvelUpdater::shared().checkForUpdates(); };
    actions.canCheckForUpdates = [] { return korvel::KorvelUpdater::shared().canCheckForUpdates(); };
    actions.quit = [] { QCoreApplication::quit(); };
    return actions;
}

// Takes the same route as a first start: the window, then the URLs through the delegate.
void DustmereApp::reopen(const QList<QUrl>& urls) {
    showMainWindow();
    if (!urls.isEmpty()) {
        delegate_->openURLs(urls);
    }
}

void DustmereApp::serve(SingleInstance& instance) {
    // With this object as the receiver or context, both connections end when it is destroyed.
    connect(&instance, &SingleInstance::activated, this, &DustmereApp::reopen);
    connect(&instance, &SingleInstance::actionActivated, this, [](const QString& action, const QStringList& uris) {
        DustmereServicesProvider::shared().perform(action, uris);
    });
    DustmereIntents::Services services;
    // Looks the model up at each request and gives an empty function once it is gone.
    services.smartScanMeasurement = [smartScan = QPointer<SmartScanModel>(smartScan_)] {
        return smartScan ? smartScan->totalMeasurement() : std::function<int64_t()>();
    };
    // Owned by the instance's object, on which the bus finds it.
    new DustmereIntents(&instance, instance.bus(), std::move(services));
}

void DustmereApp::showMainWindow() {
    if (!mainWindow_) {
        return;
    }
    // Clears only the minimized bit, so a window that was maximized before it was minimized comes
    // back maximized.
    mainWindow_->setWindowStates(mainWindow_->windowStates() & ~Qt::WindowMinimized);
    mainWindow_->show();
    mainWindow_->raise();
    mainWindow_->requestActivate();
}

void DustmereApp::showSettingsWindow() {
    if (!mainWindow_) {
        return;
    }
    // Found by object name beneath the main window, so the name must match the one set in QML; if
    // there is no match, nothing happens.
    if (auto* settings = mainWindow_->findChild<QQuickWindow*>(QStringLiteral("dustmere-settings"))) {
        settings->show();
        settings->raise();
        settings->requestActivate();
    }
}

QList<QUrl> DustmereApp::launchURLs(const QStringList& arguments) {
    QList<QUrl> urls;
    for (const QString& argument : arguments.mid(1)) {
        // Options are not URLs, and an empty argument would otherwise resolve to the current
        // folder.
        if (argument.startsWith(QLatin1String("--")) || argument.isEmpty()) {
            continue;
        }
        const QUrl url(argument, QUrl::StrictMode);
        // A one-letter scheme is taken for part of a file name: "a:b" parses as a URL with scheme
        // "a" but is opened as a local file.
        if (url.isValid() && url.scheme().size() > 1) {
            urls.append(url);
        } else {
            urls.append(QUrl::fromLocalFile(QDir::current().absoluteFilePath(argument)));
        }
    }
    return urls;
}

} // namespace dustmere::app
