#pragma once

#include "collector/CollectorRows.h"
#include "core/SmartScanQueue.h"
#include "core/TrashRequest.h"
#include "platform/RunningAppsService.h"

#include "apps/AppOwners.h"
#include "base/SmartScanPlan.h"
#include "cleaners/CacheOwnership.h"
#include "cleaners/CleanupEvaluator.h"
#include "devjunk/DeveloperJunkSection.h"
#include "locations/PlatformLocations.h"
#include "scan/IgnoreList.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <vector>

class QQmlEngine;
class QJSEngine;

namespace dustmere::app {

class AppModel;
class Defaults;
class IgnoreStore;

// One plan item kept out of the sweep for now: an open application uses it
// (`owner` names the application), or it holds data (no owner).
struct SmartScanHeldBack {
    SmartScanCandidate item;
    std::string reason;
    std::optional<std::string> owner;

    const std::string& id() const { return item.url; }
    bool operator==(const SmartScanHeldBack&) const = default;
};

// Smart Scan, the one-button clean: measures the Quick Clean rules and the
// developer locations marked for it (and the unused installers, when the
// user allows them), builds the plan, sets aside what the user excluded and
// what open applications use or what holds data, queues the rest into the
// Collector, asks once, sweeps the queued entries and can take them back out.
//
// One instance for the application. Main thread only; a run measures and
// builds its plan on workers (the folder walks on the shared measurement
// threads) and publishes once, unless a newer run started meanwhile.
class SmartScanModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(bool isMeasuring READ isMeasuring NOTIFY phaseChanged)
    Q_PROPERTY(bool showsConfirm READ showsConfirm WRITE setShowsConfirm NOTIFY showsConfirmChanged)
    // Whether Return moves the queued items: not when a link or a script
    // started the run, so that no page or program is one key from a sweep.
    Q_PROPERTY(bool confirmHasDefault READ confirmHasDefault NOTIFY confirmationChanged)
    Q_PROPERTY(bool hasPlan READ hasPlan NOTIFY planChanged)
    Q_PROPERTY(qint64 planBytes READ planBytes NOTIFY planChanged)
    Q_PROPERTY(QUrl home READ homeURL CONSTANT)
    // The first six lines of the plan's breakdown: category, sizeText, fraction.
    Q_PROPERTY(QVariantList categories READ categories NOTIFY planChanged)
    // The hold-back line: its summary, whether it shows, Quit & Clean and its
    // tooltip, and one row per held or ignored item (key, name, detail, sizeText).
    Q_PROPERTY(bool hasHoldBack READ hasHoldBack NOTIFY holdBackChanged)
    Q_PROPERTY(QString holdBackSummary READ holdBackSummary NOTIFY holdBackChanged)
    Q_PROPERTY(bool canQuitAndClean READ canQuitAndClean NOTIFY holdBackChanged)
    Q_PROPERTY(QString quitAndCleanHelp READ quitAndCleanHelp NOTIFY holdBackChanged)
    Q_PROPERTY(QVariantList holdBackRows READ holdBackRows NOTIFY holdBackChanged)
    Q_PROPERTY(int heldBackCount READ heldBackCount NOTIFY holdBackChanged)
    Q_PROPERTY(int ignoredCount READ ignoredCount NOTIFY holdBackChanged)
    // The sheet's queued entries, following the Collector: one row each
    // (url, name, path, parentText, level, sizeText, and ownerName and
    // ownerIcon when an installed application owns it), made as the list
    // shows them; their total and texts.
    Q_PROPERTY(dustmere::app::CollectorRows* rows READ rows CONSTANT)
    Q_PROPERTY(qint64 queuedBytes READ queuedBytes NOTIFY entriesChanged)
    Q_PROPERTY(int queuedCount READ queuedCount NOTIFY entriesChanged)
    Q_PROPERTY(QString queuedTotalText READ queuedTotalText NOTIFY entriesChanged)
    Q_PROPERTY(QString queuedText READ queuedText NOTIFY entriesChanged)
    Q_PROPERTY(QString moveLabel READ moveLabel NOTIFY entriesChanged)
    Q_PROPERTY(bool canMove READ canMove NOTIFY entriesChanged)
    Q_PROPERTY(bool isTrashRunning READ isTrashRunning NOTIFY entriesChanged)

public:
    enum class Phase { Idle, Measuring, Ready };
    Q_ENUM(Phase)
    // How the question of a run is asked: with Move to Trash as its default
    // button when the user started it, with none when a request from outside
    // the window did.
    enum class Confirmation { withDefault, withoutDefault };

    // What a run asks of the system; tests put their own in place.
    struct Services {
        PlatformLocations locations;
        RunningAppsService runningApps;
        // Measure one Quick Clean rule or developer location on a worker;
        // they may throw, which leaves that rule or location out of the run.
        std::function<CleanupCandidate(const CleanupRule& rule, const PlatformLocations& locations,
                                       std::stop_token stop)>
            evaluateRule = evaluateRuleWithWalker;
        std::function<DeveloperJunkSection(const DeveloperJunkLocation& row, const PlatformLocations& locations,
                                           std::stop_token stop)>
            evaluateLocation = evaluateLocationWithWalker;
        // The unused installers Smart Scan may take (none unless the user
        // allows them), on a worker.
        std::function<std::vector<SmartScanCandidate>(const PlatformLocations& locations)> installers;
        // The installed applications, to name the owner of each row; on a worker.
        std::function<AppOwners()> owners = installedOwners;
        // The "Don't Suggest Again" list; the shared store when null.
        IgnoreStore* ignores = nullptr;
        CacheExceptions exceptions = CacheExceptions::shared();
        // How long Quit & Clean waits for applications to quit.
        std::chrono::milliseconds quitTimeout{10000};

        // The user's folders and running applications, the folder walker on
        // the shared measurement threads, the installers as `defaults` allow.
        static Services system(const Defaults& defaults);
        static CleanupCandidate evaluateRuleWithWalker(const CleanupRule& rule, const PlatformLocations& locations,
                                                       std::stop_token stop);
        static AppOwners installedOwners();
        static DeveloperJunkSection evaluateLocationWithWalker(const DeveloperJunkLocation& row,
                                                               const PlatformLocations& locations,
                                                               std::stop_token stop);
    };

    // What a run found, before the running applications are looked at.
    struct Measured {
        SmartScanPlan plan;                       // not ignored
        std::vector<SmartScanCandidate> ignored;  // in plan order
        CacheUsers running;                       // read once, after measuring
        std::shared_ptr<const AppOwners> owners;
    };
    // The measuring part of a run: blocks; call it on a worker.
    static Measured measure(const Services& services, const IgnoreList& ignores, std::stop_token stop);
    // The plan without what open applications use or what holds data.
    static std::pair<SmartScanPlan, std::vector<SmartScanHeldBack>> withoutHeldBack(const Services& services,
                                                                                   const Measured& measured);
    // The bytes a run would move to the Trash now, unused installers never
    // counted, as the sheet would show them; the screen's state is not
    // touched. Blocks; call it on a worker.
    static int64_t measureTotal(Services services, const IgnoreList& ignores, std::stop_token stop = {});
    // The same with this model's services and the user's ignore list as they
    // are now, to run on a worker.
    std::function<int64_t()> totalMeasurement() const;

    // Not default-constructible, so that QML asks create() for the application's instance.
    // The system's services, with the standard settings.
    explicit SmartScanModel(QObject* parent);
    explicit SmartScanModel(Services services, QObject* parent = nullptr);
    ~SmartScanModel() override;
    static SmartScanModel* create(QQmlEngine* engine, QJSEngine* js);

    void setAppModel(AppModel* model);

    // --- State ---
    Phase phase() const { return phase_; }
    bool isMeasuring() const { return phase_ == Phase::Measuring; }
    bool showsConfirm() const { return showsConfirm_; }
    bool confirmHasDefault() const { return confirmation_ == Confirmation::withDefault; }
    void setShowsConfirm(bool value);
    const std::optional<SmartScanPlan>& plan() const { return plan_; }
    bool hasPlan() const { return plan_.has_value(); }
    qint64 planBytes() const { return plan_ ? plan_->totalBytes() : 0; }
    const std::vector<SmartScanHeldBack>& heldBack() const { return heldBack_; }
    const std::vector<SmartScanCandidate>& ignored() const { return ignored_; }
    const std::string& home() const { return services_.locations.home(); }
    QUrl homeURL() const;

    // --- Actions ---
    // Starts a run unless one measures; `from` is where the fly-in starts.
    void start(std::optional<QPointF> from = std::nullopt, Confirmation confirmation = Confirmation::withDefault);
    Q_INVOKABLE void startScan() { start(); }
    Q_INVOKABLE void startFrom(QPointF point) { start(point); }
    // Takes every Smart Scan entry back out of the Collector.
    Q_INVOKABLE void undo();
    // Moves every Collector entry of Smart Scan to the Trash, asking nothing more.
    Q_INVOKABLE void sweep();
    // Quits the applications that hold caches back, queues what they let go
    // of, sweeps, then opens them again.
    Q_INVOKABLE void quitAndClean();
    // The sheet's row actions, by the entry's file URL.
    Q_INVOKABLE void leave(const QUrl& url);
    Q_INVOKABLE void dontSuggestAgain(const QUrl& url);
    Q_INVOKABLE void reveal(const QUrl& url);

    // The request a sweep of these items hands over; `done` runs as it ends.
    TrashRequest sweepRequest(std::vector<TrashItem> items, std::function<void()> done) const;

    // --- The views' values ---
    QVariantList categories() const;
    bool hasHoldBack() const { return !heldBack_.empty() || !ignored_.empty(); }
    QString holdBackSummary() const { return holdBackSummary_; }
    bool canQuitAndClean() const;
    QString quitAndCleanHelp() const { return quitAndCleanHelp_; }
    QVariantList holdBackRows() const;
    int heldBackCount() const { return static_cast<int>(heldBack_.size()); }
    int ignoredCount() const { return static_cast<int>(ignored_.size()); }
    CollectorRows* rows() { return &entryRows_; }
    // Every row of the list at once.
    QVariantList entries() const;
    qint64 queuedBytes() const;
    int queuedCount() const;
    QString queuedText() const;
    QString queuedTotalText() const;
    QString moveLabel() const;
    bool canMove() const;
    bool isTrashRunning() const;
    // The parent folder of a path as the sheet shows it: a leading home
    // folder written "~".
    static QString parentText(std::string_view path, std::string_view home);

signals:
    void phaseChanged();
    void showsConfirmChanged();
    void confirmationChanged();
    void planChanged();
    void holdBackChanged();
    void entriesChanged();

private:
    using PlannedLevels = std::unordered_map<std::string, SafetyLevel>;
    // A run as the main thread takes it: all of it worked out on the worker.
    struct Prepared {
        SmartScanPlan plan; // without what is held back
        std::vector<SmartScanHeldBack> heldBack;
        std::vector<SmartScanCandidate> ignored;
        std::shared_ptr<const AppOwners> owners;
        std::optional<SmartScanQueue> queue; // the plan checked for the Collector
        std::shared_ptr<const PlannedLevels> levels;
    };
    static Prepared prepare(const Services& services, Measured measured,
                            const std::function<SmartScanQueue(const SmartScanPlan&)>& queueCheck);

    IgnoreStore& ignores() const;
    void setPhase(Phase phase);
    void publish(Prepared prepared, std::optional<QPointF> from);
    void setHoldBack(std::vector<SmartScanCandidate> ignored, std::vector<SmartScanHeldBack> heldBack);
    std::vector<std::string> ownersInOrder() const;
    void finishQuit(const std::vector<std::string>& owners, RunningAppsService::QuitResult result);
    std::vector<TrashItem> queuedItems() const;
    QVariantMap entryRow(const CollectorBin::Entry& entry) const;

    Services services_;
    QPointer<AppModel> app_;
    Phase phase_ = Phase::Idle;
    bool showsConfirm_ = false;
    Confirmation confirmation_ = Confirmation::withDefault;
    std::optional<SmartScanPlan> plan_;
    std::vector<SmartScanHeldBack> heldBack_;
    std::vector<SmartScanCandidate> ignored_;
    std::shared_ptr<const AppOwners> owners_ = std::make_shared<const AppOwners>();
    // Each plan item's level by path, for the rows' badges.
    std::shared_ptr<const PlannedLevels> levels_ = std::make_shared<const PlannedLevels>();
    CollectorRows entryRows_;
    QString holdBackSummary_;
    QString quitAndCleanHelp_;
    std::stop_source run_;
    uint64_t generation_ = 0;
};

} // namespace dustmere::app
