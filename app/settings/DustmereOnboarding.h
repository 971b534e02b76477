#pragma once

#include "core/Defaults.h"

#include "KorvelOnboardingPermission.h"
#include "KorvelOnboardingPresenter.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QQmlEngine;
class QQuickItem;

namespace korvel {
class KorvelOnboardingContent;
}

namespace dustmere::app {

// True from the moment the first-run window was first asked for; until then
// it shows shortly after each start and no low-space alert is posted.
inline const QString onboardingShownKey = QStringLiteral("dustmere.onboardingShown");

// Dustmere's words for the first-run window, built once for the process.
korvel::KorvelOnboardingContent& onboardingContent();

// The Low-Space Alerts row: Granted with a notification service, "Not yet"
// without one (and the detail says so), "Not yet" while nobody knows.
korvel::KorvelOnboardingPermission lowSpaceAlertsPermission(const Defaults& defaults, std::optional<bool> service);

// The permissions page's rows: Low-Space Alerts, Granted while a
// notification service is there. Reads only what is known already (the
// threshold, the last answer of the session bus), so it never waits.
std::vector<korvel::KorvelOnboardingPermission> onboardingPermissions(const Defaults& defaults);

// A new model with that probe and a new view of the standard pages, in
// `engine`; finishing the view runs `close`. The model goes with the view.
QQuickItem* makeOnboardingView(QQmlEngine& engine, const Defaults& defaults,
                               korvel::KorvelOnboardingPresenter::CloseAction close);

// The one presenter of the first-run window, "Welcome to Dustmere", 640 × 480,
// its flag in `defaults`; `engine` gives the QML engine when a window is built.
std::unique_ptr<korvel::KorvelOnboardingPresenter> makeOnboardingPresenter(Defaults defaults,
                                                                           std::function<QQmlEngine*()> engine);

} // namespace dustmere::app
