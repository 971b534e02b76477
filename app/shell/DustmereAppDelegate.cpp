/*
 * Runs the start-up steps that lie on either side of the main window's loading, and passes URLs to
 * the automation queue. Each step acts first and is then reported through the application's
 * reportStep, so an observer is told of them in the order taken. The application is held by
 * reference only, so it has to be alive whenever one of these methods runs.
 */
#include "shell/DustmereAppDelegate.h"

#include "shell/DustmereApp.h"

#include "integration/DustmereAutomation.h"
#include "integration/DustmereNotifications.h"
#include "integration/DustmereServicesProvider.h"
#include "KorvelOnboardingPresenter.h"
#include "settings/NotificationAuthorization.h"

#include "KorvelThemeStore.h"

#include <QTimer>

namespace dustmere::app {

using Step = DustmereApp::Step;

DustmereAppDelegate::DustmereAppDelegate(DustmereApp& app) : app_(app) {}

void DustmereAppDelegate::willFinishLaunching() {
    DustmereNotifications::shared().registerCategories();
    app_.reportStep(Step::registerNotificationCategories);
}

void DustmereAppDelegate::didFinishLaunching() {
    korvel::KorvelThemeStore::shared().apply();
    app_.reportStep(Step::applyTheme);

    app_.loginItem().detectLoginLaunch(app_.arguments());
    app_.reportStep(Step::detectLoginLaunch);

    DustmereServicesProvider::shared().install();
    app_.reportStep(Step::installServicesProvider);

    // Launch does not wait for it: the answer arrives on the event loop.
    QTimer::singleShot(0, &NotificationAuthorization::shared(), [] { readNotificationAuthorization(); });
    // Reported as soon as the request is queued: the zero timer runs its lambda on a later turn of
    // the event loop, so this step says nothing about the answer.
    app_.reportStep(Step::readNotificationAuthorization);

    app_.onboarding().showIfNeeded(0.6);
    app_.reportStep(Step::scheduleOnboarding);
}

void DustmereAppDelegate::openURLs(const QList<QUrl>& urls) {
    DustmereAutomation::shared().open(urls);
    app_.reportStep(Step::openURLs);
}

} // namespace dustmere::app
