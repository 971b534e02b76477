#pragma once

#include "alerts/FreeSpaceTrend.h"
#include "core/Defaults.h"
#include "core/MountedVolumes.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dustmere::app {

class MountWatcher;

// The application's one watcher of mounted volumes and the driver of the
// low-space alerts. While it runs it lists the volumes once a minute, after
// every mount or unmount, after the application frees space and after the
// computer wakes; publishes the list for the tray; keeps a free-space trend
// of each watched volume (the startup volume "/", and the volume holding the
// home folder when that is another one); and posts the alert the policy finds
// due. Listing runs off the main thread; everything else on it.
class FreeSpaceMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)

public:
    struct Services {
        // The mounted volumes; runs on a worker.
        std::function<std::vector<VolumeInfo>()> listing;
        // The home folder's path with links resolved; runs on a worker.
        std::function<std::string()> home;
        std::function<TimePoint()> clock;
        // Posts an alert's title and body.
        std::function<void(const QString& title, const QString& body)> post;
        Defaults defaults = Defaults::standard();
        QString mountTablePath;

        // This machine's volumes, clock and notifications.
        static Services system();
    };

    // What the monitor remembers of one watched volume.
    struct Watch {
        FreeSpaceTrend trend{{}, 1800};
        std::optional<TimePoint> lastBelowAlert;
        std::optional<TimePoint> lastFastAlert;
    };

    static constexpr std::chrono::seconds interval{60};
    static constexpr int64_t fastShrinkBytes = 5'000'000'000;
    static constexpr double fastInterval = 600;
    static constexpr double cooldown = 21'600;

    explicit FreeSpaceMonitor(QObject* parent = nullptr);
    FreeSpaceMonitor(Services services, QObject* parent);
    ~FreeSpaceMonitor() override;
    static FreeSpaceMonitor& shared();

    // The application and tests give the shared monitor theirs before it starts.
    void setServices(Services services);

    // Begins watching and refreshes at once; does nothing while running.
    void start();
    // Ends watching; the volumes, trends and alert times stay for a later start.
    void stop();
    bool isRunning() const { return running_; }

    // Lists the volumes again in the background, records a sample of each
    // watched volume and posts an alert that is due. Of refreshes that
    // overlap, one started before another that was already applied is dropped:
    // its figures are older.
    void refresh();

    // As last listed: "/" first. Empty until the first refresh.
    const std::vector<VolumeInfo>& volumes() const { return volumes_; }
    // The volume "/" or, without one, the first listed.
    std::optional<VolumeInfo> startupVolume() const;
    // The startup volume, then the home folder's when it is another one.
    std::vector<VolumeInfo> watchedVolumes() const;
    // Nothing for a volume never watched.
    const Watch* watch(const std::string& url) const;

signals:
    void runningChanged();
    void volumesChanged();
    // A refresh was applied (tests wait for it).
    void refreshed();

private slots:
    void onPrepareForSleep(bool sleeping);

private:
    struct Listed {
        TimePoint readAt;
        std::vector<VolumeInfo> volumes;
        std::string home;
    };
    void apply(uint64_t sequence, Listed listed);
    void evaluateAlerts(const VolumeInfo& volume, Watch& watch);

    Services services_;
    std::vector<VolumeInfo> volumes_;
    std::string homeVolume_; // the url of the volume holding the home folder
    std::map<std::string, Watch> watches_;
    bool running_ = false;
    QTimer timer_;
    std::unique_ptr<MountWatcher> mountWatcher_;
    std::vector<QMetaObject::Connection> connections_;
    bool sleepWatched_ = false;
    uint64_t refreshesStarted_ = 0;
    uint64_t lastApplied_ = 0;
};

} // namespace dustmere::app
