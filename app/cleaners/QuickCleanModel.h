#pragma once

#include "cleaners/KeyedRows.h"
#include "core/TrashRequest.h"
#include "platform/RunningAppsService.h"

#include "base/IsoDate.h"
#include "cleaners/CacheOwnership.h"
#include "cleaners/CleanupEvaluator.h"
#include "cleaners/QuickCleanJudge.h"
#include "locations/PlatformLocations.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

class QQmlEngine;
class QJSEngine;

namespace dustmere::app {

class AppModel;
class IgnoreStore;

// The Quick Clean rules, measured and chosen: one candidate per rule, which
// rules the user selected, which found items may really go (never what the
// user asked not to see again, a system cache unless included, a cache whose
// application runs, a cache exception), the byte counts the screen and the
// sidebar show, and the Trash request a clean hands to the application
// model. It moves nothing itself.
//
// One instance for the application, made at start-up. Main thread only; each
// rule is measured in a task of its own on the shared measurement threads,
// and its result is applied as it arrives while its measurement is current.
// The sums are kept as values, worked out again when what they depend on
// changes (a measurement, the selection, the ignore list, the running
// applications, the system-cache switch), so reading them costs nothing.
class QuickCleanModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged)
    Q_PROPERTY(bool isMeasuring READ isMeasuring NOTIFY loadingChanged)
    Q_PROPERTY(qint64 reclaimableBytes READ reclaimableBytes NOTIFY sumsChanged)
    Q_PROPERTY(qint64 selectedBytes READ selectedBytes NOTIFY sumsChanged)
    Q_PROPERTY(bool includeAppleCaches READ includeAppleCaches WRITE setIncludeAppleCaches NOTIFY
                   includeAppleCachesChanged)
    Q_PROPERTY(bool showsAppleCaches READ showsAppleCaches WRITE setShowsAppleCaches NOTIFY showsAppleCachesChanged)
    Q_PROPERTY(int ignoreVersion READ ignoreVersion NOTIFY ignoreVersionChanged)
    // One row per rule shown, in catalog order (see rowOf for the roles).
    Q_PROPERTY(dustmere::app::KeyedRows* rows READ rows CONSTANT)

public:
    // What the model asks of the system; tests put their own in place.
    struct Services {
        PlatformLocations locations;
        RunningAppsService runningApps;
        // Measures one rule on a worker; throws when the folder cannot be
        // measured or `stop` was requested.
        std::function<CleanupCandidate(const CleanupRule& rule, const PlatformLocations& locations, TimePoint now,
                                       std::stop_token stop)>
            evaluate = evaluateWithWalker;
        // The "Don't Suggest Again" list; the shared store when null.
        IgnoreStore* ignores = nullptr;
        CacheExceptions exceptions = CacheExceptions::shared();
        std::function<TimePoint()> clock = [] { return std::chrono::system_clock::now(); };

        // The user's folders, the running applications, the folder walker
        // on the shared measurement threads.
        static Services system();
        static CleanupCandidate evaluateWithWalker(const CleanupRule& rule, const PlatformLocations& locations,
                                                   TimePoint now, std::stop_token stop);
    };

    // A rule's row lists at most this many items, and its system-cache group too.
    static constexpr int itemRowLimit = 25;

    // Not default-constructible, so that QML asks create() for the application's instance.
    explicit QuickCleanModel(QObject* parent);
    explicit QuickCleanModel(Services services, QObject* parent = nullptr);
    ~QuickCleanModel() override;
    static QuickCleanModel* create(QQmlEngine* engine, QJSEngine* js);

    // The Trash's measurement, the Collector and the preview come from here.
    void setAppModel(AppModel* model);
    AppModel* appModel() const;
    const RunningAppsService& runningApps() const { return services_.runningApps; }

    // --- State ---
    const std::vector<CleanupRule>& rules() const { return rules_; }
    const std::map<std::string, CleanupCandidate>& candidates() const { return candidates_; }
    const std::set<std::string>& loading() const { return loading_; }
    const std::set<std::string>& selected() const { return selected_; }
    const std::set<std::string>& expanded() const { return expanded_; }
    const std::set<std::string>& runningIDs() const { return running_.ids(); }
    const std::string& home() const { return services_.locations.home(); }
    const PlatformLocations& locations() const { return services_.locations; }
    bool hasLoaded() const { return hasLoaded_; }
    // Never measured, or measured before items came back from the Trash.
    bool needsLoad() const { return !hasLoaded_ || outdated_; }
    bool isMeasuring() const { return !loading_.empty(); }
    bool includeAppleCaches() const { return includeAppleCaches_; }
    void setIncludeAppleCaches(bool include);
    bool showsAppleCaches() const { return showsAppleCaches_; }
    void setShowsAppleCaches(bool shows);
    int ignoreVersion() const { return ignoreVersion_; }
    KeyedRows* rows() const { return rows_; }

    // --- Measuring ---
    // All rules, or only those of `only` (an empty set measures nothing but
    // still reads the running applications). A measurement of all rules
    // cancels the previous one of all rules; one of some rules neither
    // cancels nor is cancelled.
    void load(std::optional<std::set<std::string>> only = std::nullopt);
    Q_INVOKABLE void loadAll() { load(); }
    Q_INVOKABLE void loadRule(const QString& id) { load(std::set<std::string>{id.toStdString()}); }

    // --- What may go ---
    int64_t reclaimableBytes() const { return reclaimableBytes_; }
    int64_t selectedBytes() const { return selectedBytes_; }
    int64_t displayedBytes(const CleanupCandidate& candidate) const;
    std::vector<CleanupItem> visibleItems(const CleanupCandidate& candidate) const;
    std::vector<CleanupItem> cleanableItems(const CleanupCandidate& candidate,
                                            const std::set<std::string>& owners) const;
    std::optional<CacheItemStatus> itemStatus(const std::string& path, const CleanupRule& rule) const;
    // The running applications that own caches in the selection, in the
    // order they first appear (system caches and exceptions add none).
    const std::vector<std::string>& runningCacheOwners() const { return runningCacheOwners_; }
    // The judge of the current state (running applications, switch).
    QuickCleanJudge judge() const;

    // --- Choices ---
    Q_INVOKABLE void setSelected(const QString& id, bool selected);
    Q_INVOKABLE void setExpanded(const QString& id, bool expanded);
    void dontSuggestAgain(const std::string& path);
    Q_INVOKABLE void dontSuggestAgain(const QUrl& item);

    // The request that moves the chosen rules' cleanable items, with the
    // caches of `owners` (applications that have quit) among them; nothing
    // when nothing is chosen. The running applications are read again
    // first, so a cache whose application started since the measurement is
    // never in it. `completion` runs after the move, whether or not this
    // model still exists.
    std::optional<TrashRequest> cleanRequest(const std::set<std::string>& owners,
                                             std::function<void()> completion = {});

    // --- What the rows do ---
    Q_INVOKABLE void revealRule(const QString& id);
    Q_INVOKABLE void reveal(const QUrl& item);
    Q_INVOKABLE void quickLook(const QUrl& item);
    Q_INVOKABLE void collect(const QUrl& item, qint64 size);
    Q_INVOKABLE void emptyTrash();

signals:
    void hasLoadedChanged();
    void loadingChanged();
    void sumsChanged();
    void includeAppleCachesChanged();
    void showsAppleCachesChanged();
    void ignoreVersionChanged();
    // The running cache owners changed.
    void runningCacheOwnersChanged();

private:
    // What the judge said of one item, kept until the running applications
    // or the item's measurement change.
    struct ItemNote {
        bool systemCache = false;
        std::optional<CacheItemStatus> status; // none for a system cache
    };
    // What a candidate's row and sums come from, kept until its inputs change.
    struct RuleView {
        std::vector<size_t> visible; // indices of the candidate's items the ignore list leaves
        int64_t cleanable = 0;           // with no owners
        std::vector<std::string> owners; // running owners of visible items, first appearance order
    };
    using NotedItem = std::pair<const CleanupItem*, const ItemNote*>;

    void apply(const std::string& id, std::optional<CleanupCandidate> candidate);
    void setLoading(std::set<std::string> loading);
    // Reads the running applications again; true when they changed.
    bool readRunningApps();
    // Asks the judge about every item of `only` (all when empty).
    void noteItems(const std::set<std::string>& only = {});
    // Works out the views of `only` (all when empty), then sums and rows.
    void refresh(const std::set<std::string>& only = {});
    void refreshSums();
    void refreshRows();
    QVariantMap rowOf(const CleanupRule& rule) const;
    QVariantList itemRows(const std::vector<NotedItem>& items, bool dated) const;
    QVariantMap trashMeasurement() const;
    IgnoreStore& ignores() const;

    Services services_;
    QPointer<AppModel> app_;
    std::vector<CleanupRule> rules_;
    std::map<std::string, CleanupCandidate> candidates_;
    std::map<std::string, std::vector<ItemNote>> notes_; // by rule id, in the order of its items
    std::map<std::string, RuleView> views_;
    std::set<std::string> loading_;
    std::set<std::string> selected_;
    std::set<std::string> expanded_;
    CacheUsers running_;
    std::set<std::string> didAutoSelect_;
    mutable std::map<std::string, std::optional<QString>> ownerNames_; // for the badges, until the next read
    bool hasLoaded_ = false;
    bool outdated_ = false;
    bool includeAppleCaches_ = false;
    bool showsAppleCaches_ = false;
    int ignoreVersion_ = 0;
    int64_t reclaimableBytes_ = 0;
    int64_t selectedBytes_ = 0;
    std::vector<std::string> runningCacheOwners_;
    // The full measurement: a newer one stops it and makes its results stale.
    std::stop_source fullLoad_{std::nostopstate};
    uint64_t fullLoadGeneration_ = 0;
    KeyedRows* rows_; // owned as a child
};

} // namespace dustmere::app
