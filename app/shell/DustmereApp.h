#pragma once

#include "cleaners/QuickCleanExtrasModel.h"
#include "cleaners/QuickCleanModel.h"
#include "cleaners/SmartScanModel.h"
#include "core/AppModelServices.h"
#include "core/Defaults.h"
#include "core/SidebarVolumes.h"
#include "devjunk/DeveloperJunkModel.h"

#include "integration/DustmereLoginItem.h"
#include "integration/FreeSpaceMenuBar.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QQmlApplicationEngine;
class QQmlEngine;

namespace korvel {
class KorvelOnboardingPresenter;
}

namespace dustmere::app {

class AppModel;
class DuplicatesModel;
class DustmereAppDelegate;
class GeneralSettingsModel;
class LargeFilesModel;
class LocaleFollower;
class MenuBarFreeSpace;
class QuickCleanExtrasModel;
class QuickCleanModel;
class SingleInstance;
class SmartScanModel;
class SpaceInsightsModel;
class UninstallerModel;

// The application: it owns the long-lived models for the life of the process
// and runs the start-up, always in the same order:
//   1. the delegate;
//   2. the nine models, AppModel first and SidebarVolumes last;
//   3. the engine's formatting locale, following the user's;
//   4. the updater, with the "dustmere" feed;
//   5. the menu-bar setting, and the free-space alerts setting only when the
//      menu-bar item is off;
//   6. the free-space monitor, when either is on.
// The delegate then runs its own steps around the loading of the main window.
class DustmereApp : public QObject {
    Q_OBJECT

public:
    // Each step of the start-up, reported as it is taken.
    enum class Step {
        createDelegate,
        createAppModel,
        createQuickCleanModel,
        createDuplicatesModel,
        createLargeFilesModel,
        createUninstallerModel,
        createDeveloperJunkModel,
        createSmartScanModel,
        createSpaceInsightsModel,
        createSidebarVolumes,
        setFormattingLocale,
        startUpdater,
        readShowMenuBarFreeSpace,
        readFreeSpaceAlertsEnabled,
        startFreeSpaceMonitor,
        registerNotificationCategories,
        applyTheme,
        detectLoginLaunch,
        installServicesProvider,
        readNotificationAuthorization,
        scheduleOnboarding,
        openURLs,
    };
    Q_ENUM(Step)

    struct Options {
        // The program's arguments, its own name first.
        QStringList arguments;
        Defaults defaults = Defaults::standard();
        // The system's when absent.
        std::optional<AppModelServices> services;
        // Quick Clean's own, the system's when absent.
        std::optional<QuickCleanModel::Services> quickCleanServices;
        std::optional<QuickCleanExtrasModel::Services> quickCleanExtrasServices;
        std::optional<SmartScanModel::Services> smartScanServices;
        std::optional<DeveloperJunkModel::Services> developerJunkServices;
        // The system's volume listing when empty.
        SidebarVolumes::Listing volumeListing;
        // Whether the desktop shows tray icons; the system's answer when absent.
        std::optional<bool> trayAvailable;
        // Told of every start-up step as it is taken.
        std::function<void(Step)> onStep;
    };

    // The start-up up to the delegate's callbacks.
    explicit DustmereApp(Options options, QObject* parent = nullptr);
    ~DustmereApp() override;

    // The launch proper: the delegate's will-finish step, the main window,
    // the did-finish steps, the hand-over of the models to the automation
    // queue, and the URLs given as arguments. False when the window could not
    // be made.
    bool launch(QQmlApplicationEngine& engine);
    // A later start handed its URLs over: the window comes back and the URLs
    // go to the automation queue.
    void reopen(const QList<QUrl>& urls);
    // Answers what the program's bus name is asked, as the first start:
    // later starts' links and file manager actions, and the interface for
    // scripts.
    void serve(SingleInstance& instance);
    // Shows the main window and brings it to the front.
    void showMainWindow();
    void showSettingsWindow();
    QQuickWindow* mainWindow() const { return mainWindow_; }

    AppModel& model() const { return *model_; }
    QuickCleanModel& quickClean() const { return *quickClean_; }
    QuickCleanExtrasModel& quickCleanExtras() const { return *quickCleanExtras_; }
    DuplicatesModel& duplicates() const { return *duplicates_; }
    LargeFilesModel& largeFiles() const { return *largeFiles_; }
    UninstallerModel& uninstaller() const { return *uninstaller_; }
    DeveloperJunkModel& developerJunk() const { return *developerJunk_; }
    SmartScanModel& smartScan() const { return *smartScan_; }
    SpaceInsightsModel& insights() const { return *insights_; }
    SidebarVolumes& sidebarVolumes() const { return *sidebarVolumes_; }
    DustmereAppDelegate& delegate() const { return *delegate_; }
    // The binding of the tray's ring, shared by the tray and the settings.
    MenuBarFreeSpace& menuBarFreeSpace() const { return *menuBar_; }
    bool showMenuBarFreeSpace() const;

    const QStringList& arguments() const { return options_.arguments; }
    const Defaults& defaults() const { return options_.defaults; }
    DustmereLoginItem& loginItem() const { return DustmereLoginItem::shared(); }
    korvel::KorvelOnboardingPresenter& onboarding() const { return *onboarding_; }
    GeneralSettingsModel& generalSettings() const { return *generalSettings_; }
    void reportStep(Step step) const;

    // The URLs among a start's arguments: links as they are, other arguments
    // as files relative to the current folder; options are left out.
    static QList<QUrl> launchURLs(const QStringList& arguments);

private:
    void mainWindowShown();
    FreeSpaceMenuActions menuActions();

    Options options_;
    std::unique_ptr<DustmereAppDelegate> delegate_;
    AppModel* model_ = nullptr; // the models are children of this object
    QuickCleanModel* quickClean_ = nullptr;
    QuickCleanExtrasModel* quickCleanExtras_ = nullptr;
    DuplicatesModel* duplicates_ = nullptr;
    LargeFilesModel* largeFiles_ = nullptr;
    UninstallerModel* uninstaller_ = nullptr;
    DeveloperJunkModel* developerJunk_ = nullptr;
    SmartScanModel* smartScan_ = nullptr;
    SpaceInsightsModel* insights_ = nullptr;
    SidebarVolumes* sidebarVolumes_ = nullptr;
    MenuBarFreeSpace* menuBar_ = nullptr;
    LocaleFollower* localeFollower_ = nullptr;
    std::unique_ptr<korvel::KorvelOnboardingPresenter> onboarding_;
    QPointer<QQmlEngine> engine_; // the main window's, for the first-run window
    GeneralSettingsModel* generalSettings_ = nullptr;
    QPointer<QQuickWindow> mainWindow_;
};

} // namespace dustmere::app
