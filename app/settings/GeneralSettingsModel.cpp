/*
 * Keeps the General pane's values in members and writes each change through to the stored
 * settings. The constructor completes the services first and then loads the members, which the
 * getters answer from afterwards. A setter stores first, then updates its member and signals only
 * if the value differs. Clearing the history is the one slow job: it runs in the background and
 * reports through two fields that share one signal.
 */
#include "settings/GeneralSettingsModel.h"

#include "core/BackgroundTask.h"
#include "core/ByteSizeText.h"
#include "core/PathUrl.h"
#include "core/SharedModels.h"
#include "core/TextTables.h"
#include "integration/FreeSpaceMenuBar.h"
#include "integration/FreeSpaceMonitor.h"
#include "settings/GeneralSettings.h"
#include "settings/NotificationAuthorization.h"

#include "alerts/FreeSpaceAlertPolicy.h"
#include "base/Paths.h"
#include "base/UserDirectories.h"
#include "history/ScanHistoryStore.h"

#include <algorithm>

namespace dustmere::app {
namespace {

// How many summaries a scanned folder keeps, as everywhere the history is made.
constexpr int summariesKeptPerFolder = 10;
// Days after which Smart Scan counts an installer as unused.
constexpr int64_t unusedInstallerDays = 7;

} // namespace

GeneralSettingsModel::GeneralSettingsModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    // Gaps are filled in before anything else, so the other methods can call readNotifications and
    // use historyDirectory without checking them.
    if (!services_.readNotifications) {
        services_.readNotifications = [] { NotificationAuthorization::shared().read(); };
    }
    if (services_.historyDirectory.empty()) {
        services_.historyDirectory = ScanHistoryStore::defaultDirectory();
    }
    alerts_ = readFreeSpaceAlertsEnabled(services_.defaults);
    threshold_ = readFreeSpaceAlertThreshold(services_.defaults);
    installers_ = readIncludeUnusedInstallers(services_.defaults);
}

GeneralSettingsModel* GeneralSettingsModel::create(QQmlEngine* engine, QJSEngine* js) {
    return SharedModels::create<GeneralSettingsModel>(engine, js);
}

FreeSpaceMonitor& GeneralSettingsModel::monitor() const {
    // Looked up at each use, so the shared monitor isn't touched just by making this model.
    return services_.monitor ? *services_.monitor : FreeSpaceMonitor::shared();
}

int GeneralSettingsModel::thresholdIndex() const {
    const std::vector<int64_t>& choices = FreeSpaceAlertPolicy::thresholdChoices();
    // Only an exact match counts: a stored threshold one byte off a choice gives -1.
    const auto found = std::find(choices.begin(), choices.end(), threshold_);
    return found == choices.end() ? -1 : static_cast<int>(found - choices.begin());
}

QStringList GeneralSettingsModel::thresholdTitles() const {
    QStringList titles;
    for (const int64_t choice : FreeSpaceAlertPolicy::thresholdChoices()) {
        titles << byteSizeText(choice);
    }
    return titles;
}

QString GeneralSettingsModel::installersHelp() const {
    return localizedText("Disk images and packages whose app is already installed, downloaded more than %lld days ago.",
                         {unusedInstallerDays});
}

QString GeneralSettingsModel::historyHelp() const {
    // The placeholders are filled in order: 10 for %lld, then the path for %@. The path is the
    // parent of the history folder, shortened against the home folder for display.
    return localizedText("The last %lld scans per folder are kept on this computer, in %@. Nothing leaves your computer.",
                         {int64_t{summariesKeptPerFolder},
                          displayString(abbreviatedPath(parentPath(services_.historyDirectory), homeDirectory()))
                              .toStdString()});
}

void GeneralSettingsModel::setAlerts(bool on) {
    // Written even when the member already has this value. With nothing stored, alerts_ starts as
    // true, so setAlerts(true) signals nothing but still makes the choice explicit in the
    // settings.
    services_.defaults.setBoolean(freeSpaceAlertsKey, on);
    if (alerts_ != on) {
        alerts_ = on;
        emit alertsChanged();
    }
    if (on) {
        // Nothing to ask permission for here: whether a notification service
        // is there is what the access pane shows.
        services_.readNotifications();
    }
    // Must follow the store above, because the update is given the settings, not alerts_. It runs
    // for off as well, so that a monitor no longer needed can be stopped.
    updateFreeSpaceMonitor(services_.defaults, monitor());
}

void GeneralSettingsModel::chooseThreshold(int index) {
    const std::vector<int64_t>& choices = FreeSpaceAlertPolicy::thresholdChoices();
    // Also covers -1, which thresholdIndex gives when no entry matches, so handing that index back
    // leaves the stored value as it is.
    if (index < 0 || index >= static_cast<int>(choices.size())) {
        return;
    }
    services_.defaults.setInteger(freeSpaceAlertThresholdKey, choices[index]);
    if (threshold_ != choices[index]) {
        threshold_ = choices[index];
        emit thresholdChanged();
    }
}

void GeneralSettingsModel::setIncludeUnusedInstallers(bool on) {
    services_.defaults.setBoolean(includeUnusedInstallersKey, on);
    if (installers_ != on) {
        installers_ = on;
        emit includeUnusedInstallersChanged();
    }
}

void GeneralSettingsModel::clearScanHistory() {
    // Both fields change before the signal, so the view sees the old fault vanish at the moment
    // the clearing starts.
    clearing_ = true;
    clearFault_.clear();
    emit clearingHistoryChanged();
    // The background task gets its own copy of the path and touches no member of the model;
    // members change only in the completion callback below.
    const std::string directory = normalizePath(services_.historyDirectory);
    runInBackground(
        TaskPriority::utility, this,
        [directory] { return ScanHistoryStore(directory, summariesKeptPerFolder).clear(); },
        [this](TaskResult<ScanHistoryClearing> result) {
            // A clearing that threw removed what it could; what stayed is unknown.
            const bool left = !result.hasValue() || result.value().left > 0;
            // Set together before one signal, so no reader sees a finished clearing with an
            // outdated message. A thrown error or a count of 3 left gives the message; a count of
            // 0 leaves it empty.
            clearing_ = false;
            clearFault_ = left ? localizedText("Some saved scans couldn't be removed.") : QString();
            emit clearingHistoryChanged();
        });
}

} // namespace dustmere::app
