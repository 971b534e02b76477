/*
 * Measures what can be cleaned on a background worker, queues the result in the application model
 * and later hands that queue over to be moved to the Trash. start gives the worker copies of what
 * it needs; measure and prepare build the result there, and publish stores it in the model. Items
 * held back because their application is running wait in heldBack_ until quitAndClean asks the
 * owners to quit and finishQuit adds the released ones to the queue. run_ and generation_ belong
 * to the latest run, so that the result of an overtaken one is dropped.
 */
#include "cleaners/SmartScanModel.h"

#include "cleaners/QuickCleanExtrasModel.h"
#include "collector/ItemReveal.h"
#include "core/AppModel.h"
#include "core/BackgroundTask.h"
#include "core/Defaults.h"
#include "core/Follow.h"
#include "core/IgnoreStore.h"
#include "core/PathUrl.h"
#include "core/SharedModels.h"
#include "core/TextTables.h"
#include "core/WorkerPools.h"

#include "apps/DesktopEntry.h"
#include "base/ByteSize.h"
#include "base/Paths.h"
#include "base/UserDirectories.h"
#include "cleaners/CleanupCatalog.h"
#include "devjunk/DeveloperJunkCatalog.h"
#include "devjunk/DeveloperJunkEvaluator.h"
#include "scan/MeasurementPool.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>

namespace dustmere::app {
namespace {

// The running applications for the last-moment check of a sweep, read once
// by the first item that needs them: one look at /proc serves the batch.
class SweepCacheUsers {
public:
    SweepCacheUsers(RunningAppsService apps, std::vector<std::string> folders)
        : apps_(std::move(apps)), folders_(std::move(folders)) {}

    const std::vector<std::string>& folders() const { return folders_; }
    const CacheUsers& users() {
        // call_once lets one caller read while others wait, so the check may be asked from several
        // threads. users_ does not change after that, and the returned reference holds as long as
        // this object. If the read throws, the flag stays unset and the next call tries again.
        std::call_once(read_, [this] { users_ = apps_.readCacheUsers(folders_); });
        return users_;
    }

private:
    RunningAppsService apps_;
    std::vector<std::string> folders_;
    std::once_flag read_;
    CacheUsers users_;
};

} // namespace

SmartScanModel::Services SmartScanModel::Services::system(const Defaults& defaults) {
    return Services{
        .locations = PlatformLocations::forHome(homeDirectory()),
        .runningApps = RunningAppsService::system(),
        .installers = [defaults](const PlatformLocations& locations) {
            // defaults is captured by value, so this function may be called after the object
            // passed to system is gone.
            return QuickCleanExtrasModel::installersForSmartScan(defaults, locations);
        },
    };
}

CleanupCandidate SmartScanModel::Services::evaluateRuleWithWalker(const CleanupRule& rule,
                                                                  const PlatformLocations& locations,
                                                                  std::stop_token stop) {
    // The evaluator gets its moment in time when it is built, so one rule is judged against one
    // fixed "now" however long its walk takes. The stop token is passed on as a function the walk
    // can ask.
    const CleanupEvaluator evaluator(locations, CleanupEvaluator::DateSource::addedOrModified,
                                     std::chrono::system_clock::now(),
                                     CleanupEvaluator::walkerScan(&WorkerPools::measurements(),
                                                                  [stop] { return stop.stop_requested(); }));
    return evaluator.evaluate(rule);
}

AppOwners SmartScanModel::Services::installedOwners() {
    return AppOwners::installed(DesktopEntry::standardFolders(), ByteSize::locale().identifier);
}

DeveloperJunkSection SmartScanModel::Services::evaluateLocationWithWalker(const DeveloperJunkLocation& row,
                                                                          const PlatformLocations& locations,
                                                                          std::stop_token stop) {
    const DeveloperJunkEvaluator evaluator(locations, &WorkerPools::measurements());
    return evaluator.evaluate(row, [stop] { return stop.stop_requested(); });
}

// Works in stages: rules and locations in parallel, then the installers, then one plan from which
// the ignored candidates are split off. It uses only its arguments and shared facilities, never a
// model instance, which is what lets it run on a worker.
SmartScanModel::Measured SmartScanModel::measure(const Services& services, const IgnoreList& ignores,
                                                 std::stop_token stop) {
    // The Trash is only ever shown: it is never measured for a sweep.
    std::vector<CleanupRule> rules;
    for (const CleanupRule& rule : CleanupCatalog::rules()) {
        // Rules that do not trash their contents drop out as well, since a sweep can only move
        // items to the Trash.
        if (rule.trashesContents() && rule.id != "trash") {
            rules.push_back(rule);
        }
    }
    std::vector<DeveloperJunkLocation> rows;
    for (const DeveloperJunkLocation& row : DeveloperJunkCatalog::locations()) {
        if (row.smartScan) {
            rows.push_back(row);
        }
    }
    // One job per rule and location on the shared measurement threads. A
    // measurement that fails leaves only its own rule or location out.
    std::vector<std::optional<CleanupCandidate>> quick(rules.size());
    // Each job has its own slot, made beforehand, so the jobs need no lock; the vectors must not
    // grow while they run. With three rules the slots are 0 to 2 in whatever order the jobs end,
    // and the candidates keep the order of the catalog.
    std::vector<std::optional<DeveloperJunkSection>> developer(rows.size());
    std::vector<std::function<void()>> jobs;
    for (size_t i = 0; i < rules.size(); ++i) {
        // i is captured by value because the loop moves on before the job runs. The rest is
        // captured by reference, which relies on runAll returning only after the last job.
        jobs.emplace_back([&, i] {
            try {
                quick[i] = services.evaluateRule(rules[i], services.locations, stop);
            } catch (...) {
            }
        });
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        jobs.emplace_back([&, i] {
            try {
                developer[i] = services.evaluateLocation(rows[i], services.locations, stop);
            } catch (...) {
            }
        });
    }
    WorkerPools::measurements().runAll(std::move(jobs));

    std::vector<SmartScanCandidate> installers;
    // measureTotal clears this function to leave installers out. A run already told to stop does
    // not begin the lookup.
    if (services.installers && !stop.stop_requested()) {
        try {
            installers = services.installers(services.locations);
        } catch (...) {
        }
    }

    std::vector<CleanupCandidate> measuredRules;
    for (std::optional<CleanupCandidate>& candidate : quick) {
        if (candidate) {
            measuredRules.push_back(std::move(*candidate));
        }
    }
    std::vector<DeveloperJunkSection> sections;
    for (std::optional<DeveloperJunkSection>& section : developer) {
        if (section) {
            sections.push_back(std::move(*section));
        }
    }
    const SmartScanScope scope(services.locations.home());
    const SmartScanPlan measured = SmartScanPlan::build(measuredRules, sections, scope);
    std::vector<SmartScanCandidate> items = measured.items;
    // The installers join after build, so they do not pass through the scope given to it. They do
    // go through the ignore list below, and the sweep tests every item against the scope before it
    // moves.
    items.insert(items.end(), installers.begin(), installers.end());
    auto [kept, ignored] = ignores.partitionSmartScanCandidates(SmartScanPlan(std::move(items), measured.home));
    std::shared_ptr<const AppOwners> owners;
    try {
        owners = std::make_shared<const AppOwners>(services.owners ? services.owners() : AppOwners());
    } catch (...) {
        owners = std::make_shared<const AppOwners>(); // rows then show a plain folder
    }
    // The initializers are evaluated from left to right after all measuring is done, so an
    // application opened during a long measurement still counts as running.
    return {std::move(kept), std::move(ignored),
            services.runningApps.readCacheUsers(services.locations.userCacheFolders()), std::move(owners)};
}

SmartScanModel::SmartScanModel(QObject* parent) : SmartScanModel(Services::system(Defaults::standard()), parent) {}

SmartScanModel::SmartScanModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)),
      entryRows_(std::string(SmartScanPlan::origin),
                 [this](const CollectorBin::Entry& entry) { return QVariant(entryRow(entry)); }, this) {}

SmartScanModel::~SmartScanModel() {
    // The worker is told to stop but not waited for. It holds copies of the services and the list,
    // so it can finish without the model.
    if (run_.stop_possible()) {
        run_.request_stop();
    }
}

SmartScanModel* SmartScanModel::create(QQmlEngine* engine, QJSEngine* js) {
    return SharedModels::create<SmartScanModel>(engine, js);
}

void SmartScanModel::setAppModel(AppModel* model) {
    entryRows_.setApp(model); // first, so that the rows follow a change before the texts about them
    follow(app_, model, this, [this] {
        connect(app_, &AppModel::collectorChanged, this, &SmartScanModel::entriesChanged);
        connect(app_, &AppModel::trashProgressChanged, this, &SmartScanModel::entriesChanged);
    });
    emit entriesChanged();
}

IgnoreStore& SmartScanModel::ignores() const {
    // A store supplied with the services takes precedence; otherwise the shared one is used.
    return services_.ignores ? *services_.ignores : IgnoreStore::shared();
}

QUrl SmartScanModel::homeURL() const { return fileUrl(home()); }

void SmartScanModel::setShowsConfirm(bool value) {
    if (showsConfirm_ != value) {
        showsConfirm_ = value;
        emit showsConfirmChanged();
    }
}

void SmartScanModel::setPhase(Phase phase) {
    if (phase_ != phase) {
        phase_ = phase;
        emit phaseChanged();
    }
}

// --- A run ---

void SmartScanModel::start(std::optional<QPointF> from, Confirmation confirmation) {
    // A run under way goes on as it is: the new confirmation is not taken over either.
    if (phase_ == Phase::Measuring) {
        return;
    }
    if (confirmation_ != confirmation) {
        confirmation_ = confirmation;
        emit confirmationChanged();
    }
    // The old source has to be told before it is replaced, because afterwards nothing here could
    // reach its token.
    if (run_.stop_possible()) {
        run_.request_stop();
    }
    run_ = std::stop_source();
    // The completion compares its own copy with the member. If run 4 ends after run 5 has begun, 4
    // differs from 5 and the result is dropped, even if the worker paid no heed to the stop.
    const uint64_t generation = ++generation_;
    setPhase(Phase::Measuring);
    // The queue check and the identity records are made with the plan, on
    // the worker, so that taking 10,000 items costs the main thread next to nothing.
    std::function<SmartScanQueue(const SmartScanPlan&)> queueCheck;
    if (app_) {
        queueCheck = app_->smartScanQueueCheck();
    }
    // The services, the ignore list and the token are captured as copies. An edit to the list
    // during the run therefore neither races with the worker nor changes its result; it counts
    // from the next run on.
    runInBackground(
        TaskPriority::userInitiated, this,
        [services = services_, list = ignores().list(), stop = run_.get_token(), queueCheck = std::move(queueCheck)] {
            return prepare(services, measure(services, list, stop), queueCheck);
        },
        [this, generation, from](TaskResult<Prepared> result) {
            if (generation != generation_) {
                return; // a newer run publishes instead
            }
            // A failed run publishes nothing: the plan and the held-back items of the last
            // successful run stay in place.
            if (!result.hasValue()) {
                setPhase(Phase::Idle);
                return;
            }
            publish(std::move(result.value()), from);
        });
}

SmartScanModel::Prepared SmartScanModel::prepare(const Services& services, Measured measured,
                                                 const std::function<SmartScanQueue(const SmartScanPlan&)>& queueCheck) {
    // Reads the plan and the running applications out of measured, so it comes before the other
    // parts are moved away.
    auto [mayGo, heldBack] = withoutHeldBack(services, measured);
    Prepared prepared{.plan = std::move(mayGo),
                      .heldBack = std::move(heldBack),
                      .ignored = std::move(measured.ignored),
                      .owners = std::move(measured.owners)};
    if (queueCheck) {
        // The check sees the plan without the held-back items, so the queue cannot contain a cache
        // whose application was found running.
        prepared.queue = queueCheck(prepared.plan);
    }
    auto levels = std::make_shared<PlannedLevels>();
    for (const SmartScanCandidate& item : prepared.plan.items) {
        levels->emplace(item.url, item.level);
    }
    prepared.levels = std::move(levels);
    return prepared;
}

// Splits the plan in two: what may go, and what stays because of a running application, together
// with the reason and the owner if known. If cache A belongs to a running application and cache B
// does not, the first part holds B and the second A.
std::pair<SmartScanPlan, std::vector<SmartScanHeldBack>> SmartScanModel::withoutHeldBack(const Services& services,
                                                                                         const Measured& measured) {
    const CacheUsers& running = measured.running;
    // The name from appName wins, then the one recorded with the running applications. With
    // neither the result is empty.
    auto name = [&](const std::string& id) -> std::optional<std::string> {
        if (services.runningApps.appName) {
            if (std::optional<QString> found = services.runningApps.appName(id)) {
                return found->toStdString();
            }
        }
        return running.nameOf(id);
    };
    auto [mayGo, held] = CacheOwnership::heldBack(measured.plan, running, services.exceptions, name);
    std::vector<SmartScanHeldBack> heldBack;
    for (CacheOwnership::HeldBack& item : held) {
        heldBack.push_back({std::move(item.candidate), std::move(item.reason), std::move(item.owner)});
    }
    return {std::move(mayGo), std::move(heldBack)};
}

// services is a copy, so clearing the installers affects this call alone. Held-back items do not
// count either: with rule items of 400 and 100 bytes, the second held back, and an installer of 50
// bytes, the total is 400.
int64_t SmartScanModel::measureTotal(Services services, const IgnoreList& ignores, std::stop_token stop) {
    services.installers = nullptr;
    return withoutHeldBack(services, measure(services, ignores, stop)).first.totalBytes();
}

std::function<int64_t()> SmartScanModel::totalMeasurement() const {
    // The returned function carries its own copies and no pointer to the model, so it may run on
    // another thread and after the model is gone. The ignore list is the one from the time of this
    // call, not from the time it runs.
    return [services = services_, list = ignores().list()] { return measureTotal(services, list); };
}

void SmartScanModel::publish(Prepared prepared, std::optional<QPointF> from) {
    // The lists, owners_, plan_ and levels_ are all replaced before planChanged and rowsChanged go
    // out. Otherwise rows could be rebuilt from a new plan with the levels of the old one.
    setHoldBack(std::move(prepared.ignored), std::move(prepared.heldBack));
    if (prepared.owners) {
        owners_ = std::move(prepared.owners);
    }
    plan_ = std::move(prepared.plan);
    levels_ = std::move(prepared.levels);
    emit planChanged();
    entryRows_.rowsChanged(); // their badges and owners
    setPhase(Phase::Ready);
    if (app_) {
        if (prepared.queue) {
            app_->collectSmartScanQueue(std::move(*prepared.queue), from);
        } else {
            app_->collectSmartScanPlan(*plan_, from); // the model came after the run started
        }
    }
    // A plan with nothing to move opens no confirmation, although the phase is Ready all the same.
    if (!plan_->isEmpty()) {
        setShowsConfirm(true);
    }
}

// --- Undo, sweep, quit and clean ---

void SmartScanModel::undo() {
    // Only the queue is taken back. plan_ and the held-back items stay until the next run replaces
    // them.
    if (app_) {
        app_->removeSmartScanItems();
    }
    setShowsConfirm(false);
    setPhase(Phase::Idle);
}

// Builds the request that sweep and finishQuit share. Its functions capture no pointer to the
// model, because the move may still be running when the model is gone; what they need travels with
// them.
TrashRequest SmartScanModel::sweepRequest(std::vector<TrashItem> items, std::function<void()> done) const {
    TrashRequest request;
    request.items = std::move(items);
    request.celebrates = true;
    request.context = TrashContext::cleaner;
    // The sweep may end while another section is shown: its record still says Smart Scan.
    request.source = CleanupSource::smartScan;
    auto scope = std::make_shared<const SmartScanScope>(home());
    // Shared through a pointer because a std::function must be copyable and the once_flag inside
    // is not. Copies of the precondition thus also share the single read.
    auto running = std::make_shared<SweepCacheUsers>(services_.runningApps, services_.locations.userCacheFolders());
    request.precondition = [scope, running,
                            outside = localizedText("outside the locations Smart Scan may clean").toStdString()](
                               const TrashItem& item) -> std::optional<std::string> {
        // A returned text is the reason why the item stays; an empty result lets it go. The scope
        // comes first, so an item outside it is refused without looking at the running
        // applications.
        if (!scope->allows(item.url)) {
            return outside;
        }
        // A cache whose application opened since it was queued stays.
        const std::vector<std::string>& folders = running->folders();
        // Only direct children of a cache folder are tested for an owner: under /home/u/.cache
        // that is /home/u/.cache/app but not /home/u/.cache/app/tmp. As users() is called only
        // inside this branch, a batch without such items never reads the running applications.
        if (std::any_of(folders.begin(), folders.end(),
                        [&](const std::string& folder) { return isDirectChild(normalizePath(item.url), folder); })) {
            if (std::optional<std::string> owner = CacheOwnership::runningOwner(item.url, running->users())) {
                // The identifier stands in when no name was recorded.
                return running->users().nameOf(*owner).value_or(*owner) + " is open";
            }
        }
        return std::nullopt;
    };
    // The report is not looked at: done runs whether or not every item could be moved. It may be
    // empty.
    request.onFinish = [done = std::move(done)](const TrashReport&) {
        if (done) {
            done();
        }
    };
    return request;
}

std::vector<TrashItem> SmartScanModel::queuedItems() const {
    // The empty list also covers a missing app_, which is why sweep can use app_ after its test
    // for an empty list.
    return app_ ? app_->smartScanTrashItems() : std::vector<TrashItem>();
}

void SmartScanModel::sweep() {
    std::vector<TrashItem> items = queuedItems();
    if (items.empty()) {
        return;
    }
    TrashRequest request = sweepRequest(std::move(items), [model = QPointer<SmartScanModel>(this)] {
        if (model) {
            model->setPhase(Phase::Idle);
        }
    });
    setShowsConfirm(false);
    app_->trashWithoutConfirmation(std::move(request));
}

// Follows the order of heldBack_ and does not remove repetitions: items held by a, b and a give
// {a, b, a}. finishQuit collects them in a set, where that no longer matters. Items without an
// owner are skipped, so if only those are held, canQuitAndClean is false.
std::vector<std::string> SmartScanModel::ownersInOrder() const {
    std::vector<std::string> owners;
    for (const SmartScanHeldBack& held : heldBack_) {
        if (held.owner) {
            owners.push_back(*held.owner);
        }
    }
    return owners;
}

bool SmartScanModel::canQuitAndClean() const { return !ownersInOrder().empty(); }

void SmartScanModel::quitAndClean() {
    const std::vector<std::string> owners = ownersInOrder();
    if (owners.empty() || !app_) {
        return;
    }
    // Asked before any application is: a busy Trash would leave them closed for nothing.
    if (app_->isTrashBusy()) {
        app_->refuseBusy();
        return;
    }
    setShowsConfirm(false);
    if (!services_.runningApps.quit) {
        // With no way to quit anything, the result says that nobody quit and all are still
        // running. finishQuit then releases nothing, names the applications in its message and
        // sweeps what was already queued.
        finishQuit(owners, {{}, owners});
        return;
    }
    services_.runningApps.quit(owners, services_.quitTimeout, this,
                               [this, owners](RunningAppsService::QuitResult result) {
                                   finishQuit(owners, std::move(result));
                               });
}

void SmartScanModel::finishQuit(const std::vector<std::string>& owners, RunningAppsService::QuitResult result) {
    // Copies the services and the list of what quit, so that it still works when the move ends
    // after the model is gone. Every path below has to lead to it, or the applications stay
    // closed.
    auto reopen = [apps = services_.runningApps, quit = result.quit] {
        if (apps.reopen && !quit.empty()) {
            apps.reopen(quit);
        }
    };
    // The application model may have disappeared during the wait for the applications.
    if (!app_) {
        reopen();
        return;
    }
    const std::set<std::string> stillRunning(result.stillRunning.begin(), result.stillRunning.end());
    std::set<std::string> released;
    for (const std::string& owner : owners) {
        // Whoever is not among those still running is released. With owners a and b and only b
        // still running, released is {a}.
        if (!CacheOwnership::matches(owner, stillRunning)) {
            released.insert(owner);
        }
    }
    std::vector<SmartScanCandidate> releasedItems;
    std::vector<SmartScanHeldBack> stillHeld;
    for (const SmartScanHeldBack& held : heldBack_) {
        // An item held back without a known owner always stays held, since no application that
        // quits can release it.
        if (held.owner && released.contains(*held.owner)) {
            releasedItems.push_back(held.item);
        } else {
            stillHeld.push_back(held);
        }
    }
    // Has to come before queuedItems is read below: the released caches then go in the same sweep
    // as the items queued earlier.
    app_->collectSmartScanPlan(SmartScanPlan(std::move(releasedItems), home()), std::nullopt);
    setHoldBack(ignored_, std::move(stillHeld));
    // An application that did not quit does not stop the sweep. Its caches stay in heldBack_, so
    // that a further Quit & Clean can try them again, and the rest goes on.
    if (!result.stillRunning.empty()) {
        const QString names = services_.runningApps.openAppsText
                                  ? services_.runningApps.openAppsText(result.stillRunning)
                                  : QString::fromStdString(result.stillRunning.front());
        app_->setAlertMessage(localizedText("Close %@, then choose Quit & Clean again.", {names.toStdString()}));
    }
    std::vector<TrashItem> items = queuedItems();
    // Nothing to move means no request whose end could open the applications again, so it happens
    // here.
    if (items.empty()) {
        reopen();
        return;
    }
    // reopen stands outside the test of the model: the applications come back even if the model is
    // gone when the move ends.
    TrashRequest request = sweepRequest(std::move(items), [model = QPointer<SmartScanModel>(this), reopen] {
        if (model) {
            model->setPhase(Phase::Idle);
        }
        reopen();
    });
    // A refused hand-over never finishes: the applications open again now.
    if (!app_->trashWithoutConfirmation(std::move(request))) {
        reopen();
    }
}

// --- The sheet's rows ---

void SmartScanModel::leave(const QUrl& url) {
    if (app_) {
        app_->removeFromCollector(url);
    }
}

void SmartScanModel::dontSuggestAgain(const QUrl& url) {
    const std::optional<std::string> path = localPath(url);
    // A URL without a local path cannot become a rule, and the item then stays in the queue.
    if (!path) {
        return;
    }
    IgnoreList list = ignores().list();
    // The rule goes into a copy of the list, which is set and saved only if add returns true. The
    // item leaves the queue in either case.
    if (list.add(IgnoreRule::forPath(*path, IgnoreScope::smartScan))) {
        ignores().setList(std::move(list));
        ignores().save();
    }
    leave(url);
}

void SmartScanModel::reveal(const QUrl& url) {
    // app_ is needed as well as a path, because it supplies the function that opens the location.
    if (const std::optional<std::string> path = localPath(url); path && app_) {
        revealItems({*path}, this, app_->openUrl());
    }
}

} // namespace dustmere::app
