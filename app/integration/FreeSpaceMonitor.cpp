/*
 * Lists the mounted volumes on a worker and turns each listing into published volumes, free-space
 * samples and alerts. start() ties a timer, the mount watcher, the application's disk-space event
 * and the wake signal to refresh(). That numbers each request and passes its result to apply(),
 * which drops late ones, stores the list, signals, then samples the watched volumes and lets
 * evaluateAlerts() judge each. What start() ties, stop() unties.
 */
#include "integration/FreeSpaceMonitor.h"

#include "core/AppEvents.h"
#include "core/ApplicationShared.h"
#include "core/BackgroundTask.h"
#include "core/DisplayTexts.h"
#include "core/MountWatcher.h"
#include "core/PathUrl.h"
#include "integration/DustmereNotifications.h"
#include "settings/GeneralSettings.h"
#include "settings/DustmereOnboarding.h"

#include "alerts/FreeSpaceAlertPolicy.h"
#include "base/Paths.h"
#include "base/UserDirectories.h"

#include <QDBusConnection>

#include <algorithm>

namespace dustmere::app {
namespace {

const QString login1 = QStringLiteral("org.freedesktop.login1");

// The url of the listed volume holding `path`: the deepest mount point above it.
std::string volumeHolding(const std::vector<VolumeInfo>& volumes, const std::string& path) {
    const VolumeInfo* holder = nullptr;
    for (const VolumeInfo& volume : volumes) {
        // With "/" and "/home" listed, the path "/home/me" lies in both, and the longer url wins,
        // 5 characters against 1.
        if (isSameOrInside(path, volume.url) && (!holder || volume.url.size() > holder->url.size())) {
            holder = &volume;
        }
    }
    return holder ? holder->url : std::string();
}

} // namespace

FreeSpaceMonitor::Services FreeSpaceMonitor::Services::system() {
    Services services;
    services.listing = [] { return listMountedVolumes(); };
    // Links are resolved because the path is compared with mount points: a home folder linked into
    // another volume must count for that volume.
    services.home = [] { return resolvingSymlinks(homeDirectory()); };
    services.clock = [] { return std::chrono::system_clock::now(); };
    services.post = [](const QString& title, const QString& body) {
        DustmereNotifications::shared().post(title, body);
    };
    services.mountTablePath = MountWatcher::mountTablePath;
    return services;
}

FreeSpaceMonitor::FreeSpaceMonitor(QObject* parent) : FreeSpaceMonitor(Services::system(), parent) {}

FreeSpaceMonitor::FreeSpaceMonitor(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    timer_.setInterval(interval);
    timer_.setTimerType(Qt::CoarseTimer);
    connect(&timer_, &QTimer::timeout, this, &FreeSpaceMonitor::refresh);
}

// Takes the wake signal's connection off the bus while the object is still whole.
FreeSpaceMonitor::~FreeSpaceMonitor() { stop(); }

FreeSpaceMonitor& FreeSpaceMonitor::shared() { return applicationShared<FreeSpaceMonitor>(); }

// A running monitor takes the new functions at its next refresh, but a new mount table path only
// at the next start(), which makes the watcher.
void FreeSpaceMonitor::setServices(Services services) { services_ = std::move(services); }

void FreeSpaceMonitor::start() {
    if (running_) {
        return;
    }
    running_ = true;
    timer_.start();
    mountWatcher_ = std::make_unique<MountWatcher>(services_.mountTablePath);
    // Kept so that stop() can undo them; otherwise a second start() would connect AppEvents twice.
    // The timer's connection is made once in the constructor and needs only its stop.
    connections_.push_back(connect(mountWatcher_.get(), &MountWatcher::mountsChanged, this, &FreeSpaceMonitor::refresh));
    connections_.push_back(
        connect(&AppEvents::shared(), &AppEvents::diskSpaceChanged, this, &FreeSpaceMonitor::refresh));
    // The minute's timer stands still while the computer sleeps: waking refreshes.
    sleepWatched_ = QDBusConnection::systemBus().connect(login1, QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("PrepareForSleep"), this,
                                                         SLOT(onPrepareForSleep(bool)));
    emit runningChanged();
    refresh();
}

// A listing already under way is not cancelled, and apply() does not look at running_, so its
// result can still arrive afterwards.
void FreeSpaceMonitor::stop() {
    if (!running_) {
        return;
    }
    running_ = false;
    timer_.stop();
    for (const QMetaObject::Connection& connection : connections_) {
        disconnect(connection);
    }
    connections_.clear();
    mountWatcher_.reset();
    // False when the bus refused the connection, and then there is nothing to undo.
    if (sleepWatched_) {
        QDBusConnection::systemBus().disconnect(login1, QStringLiteral("/org/freedesktop/login1"),
                                                QStringLiteral("org.freedesktop.login1.Manager"),
                                                QStringLiteral("PrepareForSleep"), this,
                                                SLOT(onPrepareForSleep(bool)));
        sleepWatched_ = false;
    }
    emit runningChanged();
}

void FreeSpaceMonitor::onPrepareForSleep(bool sleeping) {
    // The signal comes twice, with true before sleep and with false after waking; only the second
    // is of use here.
    if (!sleeping && running_) {
        refresh();
    }
}

void FreeSpaceMonitor::refresh() {
    const uint64_t sequence = ++refreshesStarted_;
    // The functions are copied into the task, so the worker does not touch services_, which
    // setServices() may replace meanwhile.
    runInBackground(
        TaskPriority::utility, this,
        [listing = services_.listing, home = services_.home, clock = services_.clock] {
            // Dated before the volumes are read: never later than the reading.
            const TimePoint readAt = clock();
            return Listed{readAt, listing(), home ? home() : std::string()};
        },
        [this, sequence](TaskResult<Listed> listed) {
            // A failed listing changes nothing: the old volumes stay, no sample is taken, and
            // lastApplied_ does not move, so an older refresh still under way can be applied.
            if (listed.hasValue()) {
                apply(sequence, std::move(listed.value()));
            }
        });
}

void FreeSpaceMonitor::apply(uint64_t sequence, Listed listed) {
    // If refreshes 4 and 5 overlap and 5 arrives first, lastApplied_ is 5 and the later 4 is
    // dropped. Numbers start at 1, so the first result always passes the initial 0.
    if (sequence <= lastApplied_) {
        return; // a newer refresh already told what is free now
    }
    lastApplied_ = sequence;
    // Compared before the move below, which overwrites the old list.
    const bool changed = listed.volumes != volumes_;
    volumes_ = std::move(listed.volumes);
    homeVolume_ = listed.home.empty() ? std::string() : volumeHolding(volumes_, listed.home);
    // Signalled only once homeVolume_ matches the new list too, so that a listener asking for
    // watchedVolumes() gets both from the same listing.
    if (changed) {
        emit volumesChanged();
    }
    for (const VolumeInfo& volume : watchedVolumes()) {
        if (!volume.usage) {
            continue; // unreadable for now: no sample
        }
        // Made at the volume's first sample and not removed when it is unmounted: one that comes
        // back under the same url goes on with its trend and alert times.
        Watch& watch = watches_[volume.url];
        watch.trend.append(listed.readAt, volume.usage->available);
        evaluateAlerts(volume, watch);
    }
    emit refreshed();
}

std::optional<VolumeInfo> FreeSpaceMonitor::startupVolume() const {
    if (volumes_.empty()) {
        return std::nullopt;
    }
    const auto root = std::ranges::find(volumes_, std::string("/"), &VolumeInfo::url);
    return root != volumes_.end() ? *root : volumes_.front();
}

std::vector<VolumeInfo> FreeSpaceMonitor::watchedVolumes() const {
    std::vector<VolumeInfo> watched;
    if (std::optional<VolumeInfo> startup = startupVolume()) {
        watched.push_back(std::move(*startup));
    }
    const auto home = std::ranges::find(volumes_, homeVolume_, &VolumeInfo::url);
    // With the home folder on "/" the result holds one entry, so a refresh does not sample that
    // volume twice; with it on "/home" it holds two. An empty homeVolume_ means no listed volume
    // holds the home folder.
    if (!homeVolume_.empty() && home != volumes_.end() && (watched.empty() || home->url != watched.front().url)) {
        watched.push_back(*home);
    }
    return watched;
}

const FreeSpaceMonitor::Watch* FreeSpaceMonitor::watch(const std::string& url) const {
    const auto found = watches_.find(url);
    return found != watches_.end() ? &found->second : nullptr;
}

void FreeSpaceMonitor::evaluateAlerts(const VolumeInfo& volume, Watch& watch) {
    const Defaults& defaults = services_.defaults;
    // Only the alerts wait for these settings: apply() has already added the sample, so the trend
    // is there when they are switched on. A missing onboarding key counts as not shown.
    if (!readFreeSpaceAlertsEnabled(defaults) ||
        !defaults.boolean(onboardingShownKey).value_or(false)) {
        return;
    }
    // Made anew each time, so a changed threshold counts from the next refresh.
    const FreeSpaceAlertPolicy policy(readFreeSpaceAlertThreshold(defaults), fastShrinkBytes, fastInterval, cooldown);
    const std::optional<FreeSpaceAlertPolicy::Alert> alert =
        policy.evaluate(watch.trend, services_.clock(), watch.lastBelowAlert, watch.lastFastAlert);
    if (!alert) {
        return;
    }
    // Recorded before posting, whatever the posting achieves: an alert the
    // desktop suppresses still waits its cooldown.
    (alert->kind == FreeSpaceAlertPolicy::Alert::Kind::belowThreshold ? watch.lastBelowAlert : watch.lastFastAlert) =
        services_.clock();
    const NotificationText text = lowSpaceNotificationText(*alert, displayString(volume.name));
    // Without a function to post with, the alert is still dated above.
    if (services_.post) {
        services_.post(text.title, text.body);
    }
}

} // namespace dustmere::app
