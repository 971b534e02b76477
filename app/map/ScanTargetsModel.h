#pragma once

#include "core/Defaults.h"
#include "core/StoredSettingsValue.h"
#include "core/TaskSlot.h"
#include "map/ScanTargetValues.h"

#include "history/RecentScanTarget.h"
#include "history/ScanHistoryStore.h"

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class QQmlEngine;
class QJSEngine;

namespace dustmere::app {

// The folders the user can scan again with one gesture: the recently
// scanned ones, read from the saved scan history (at most 6, the latest
// first), and the starred ones the user pinned (at most 24, in the order
// pinned), kept in the settings. Also keeps the user's "Remove from Recent"
// choices: a removed folder stays hidden until a newer scan of it is saved.
//
// Folders are identified by their exact normalised path throughout (the
// scan history keys them so): on Linux /data/Projects and /data/projects are
// two. Only the path of a starred folder is kept, so a folder moved away
// shows as not found. Main thread only; the disk is read off it.
class ScanTargetsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList recent READ recentValues NOTIFY recentChanged)
    Q_PROPERTY(QVariantList starred READ starredValues NOTIFY starredChanged)

public:
    using Starred = StarredTarget;
    // Root path → the date of its newest saved scan when the user removed it
    // from the recent list, in seconds since 1970.
    using Dismissals = std::map<std::string, double>;

    // What a background load finds of each starred folder.
    struct StarredState {
        std::string path;
        bool exists = false;
        std::optional<int64_t> lastSize;
    };
    struct Loaded {
        std::vector<RecentScanTarget> recent;
        // Root paths of recent targets that are no longer folders.
        std::set<std::string> missing;
        std::vector<StarredState> starred; // one per starred path, in order
    };
    using LoadFunction = std::function<Loaded(const ScanHistoryStore& store, const Dismissals& dismissed,
                                              const StarredTargets& list)>;

    struct Services {
        Defaults defaults;
        ScanHistoryStore store;
        std::function<void()> beep;
        // Runs on a worker: ScanTargetsModel::load unless a test waits in it.
        LoadFunction load;

        // The application's settings and scan history, and the desktop's bell.
        static Services system();
    };

    static inline const QString starredKey = QStringLiteral("dustmere.starredTargets");
    static inline const QString dismissedKey = QStringLiteral("dustmere.recentTargets.dismissed");
    static constexpr int recentLimit = 6;

    // Reads the starred folders; the disk is read by the first reload.
    explicit ScanTargetsModel(Services services, QObject* parent = nullptr);

    // The application's model, made on first use.
    static ScanTargetsModel& shared();
    static ScanTargetsModel* create(QQmlEngine*, QJSEngine*);

    const std::vector<RecentScanTarget>& recent() const { return recent_; }
    const std::set<std::string>& missing() const { return missing_; }
    const std::vector<Starred>& starred() const { return starred_; }
    const StarredTargets& list() const { return list_; }
    QVariantList recentValues() const;
    QVariantList starredValues() const;

    bool isStarred(std::string_view path) const { return list_.contains(path); }
    bool isMissing(const std::string& rootPath) const { return missing_.contains(rootPath); }
    Q_INVOKABLE bool isStarred(const QUrl& folder) const;
    // The name to show for a folder: its last path component ("/" for "/").
    static QString displayName(std::string_view path);
    Q_INVOKABLE QString displayName(const QUrl& folder) const;

    // Reads the recent and starred folders afresh in the background; only
    // the newest reload's result is applied.
    Q_INVOKABLE void reload();
    // Pins a folder; the 25th is refused with the alert sound.
    void star(const std::string& path);
    void unstar(const std::string& path);
    Q_INVOKABLE void star(const QUrl& folder);
    Q_INVOKABLE void unstar(const QUrl& folder);
    // Hides a recent target until its folder is scanned again.
    void dismissRecent(const RecentScanTarget& target);
    Q_INVOKABLE void dismissRecent(const QUrl& root);

    // The stored lists, element by element: what cannot be read is left out
    // and the rest kept (and a copy of the stored text is kept aside before
    // the next write replaces it).
    std::vector<std::string> readStarredTargets();
    Dismissals readDismissedRecentTargets();
    void saveStarred();

    // The background load: the recent targets not dismissed, which of them
    // are gone, and the existence and last size of each starred folder.
    static Loaded load(const ScanHistoryStore& store, const Dismissals& dismissed,
                       const StarredTargets& list);

signals:
    void recentChanged();
    void starredChanged();

private:
    void apply(Loaded loaded);
    void setStarred(std::vector<Starred> starred);

    Services services_;
    StoredSettingsValue starredSetting_;
    StoredSettingsValue dismissedSetting_;
    std::vector<RecentScanTarget> recent_;
    std::set<std::string> missing_;
    std::vector<Starred> starred_;
    StarredTargets list_;
    TaskSlot reload_;
};

} // namespace dustmere::app
