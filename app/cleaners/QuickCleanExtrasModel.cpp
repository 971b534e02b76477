/*
 * Scans for four kinds of leftovers in the background, shows them as rows with checkboxes and
 * folds the ticked ones into a Trash request. load gives the worker copies of what it needs; apply
 * takes the result, sets first ticks and drops stale ones. findings_ stays unfiltered, and items
 * leaves out ignored paths on each read, so checkState, selectedItems and rowOf build on items. A
 * change to ticks or findings must end in refreshRows and selectionChanged. mergedRequest copies
 * mounted_, so refreshMountedImages has to finish first if the check is to use a fresh look.
 */
#include "cleaners/QuickCleanExtrasModel.h"

#include "cleaners/QuickCleanModel.h"
#include "collector/RowItemActions.h"
#include "core/AppEvents.h"
#include "core/AppModel.h"
#include "core/BackgroundTask.h"
#include "core/ByteSizeText.h"
#include "core/DisplayTexts.h"
#include "core/Follow.h"
#include "core/IgnoreStore.h"
#include "core/PathUrl.h"
#include "core/SafetyBadge.h"
#include "core/SharedModels.h"
#include "core/TextTables.h"

#include "apps/AppInventory.h"
#include "base/ByteSize.h"
#include "base/Paths.h"
#include "base/Saturating.h"
#include "base/UserDirectories.h"
#include "cleaners/DeletedUsers.h"
#include "cleaners/QuickCleanJudge.h"
#include "installers/InstallerFinder.h"
#include "scan/FolderSizeWalker.h"
#include "scan/IgnoreList.h"

#include <QDateTime>
#include <QLocale>
#include <QVariantList>

#include <algorithm>
#include <memory>

namespace dustmere::app {
namespace {

// Passed to DeletedUsers::scan as the way to measure an image's size.
int64_t allocatedBytes(const std::string& path) { return FolderSizeWalker().measure(path).bytes; }

// The installers of Downloads, Desktop and Documents, matched to the
// installed applications (read only when there is an installer).
std::vector<InstallerFile> findInstallers(const UserFolders& folders, const MountedDiskImages& mounted, TimePoint now) {
    const std::vector<std::string> candidates = InstallerFinder::candidateURLs(folders);
    if (candidates.empty()) {
        return {};
    }
    const std::vector<InstalledApp> apps =
        AppInventory::installedApps(AppInventory::defaultRoots(folders), ByteSize::locale().identifier);
    return InstallerFinder::installers(candidates, folders, apps, mounted, now);
}

} // namespace

// These strings are the identity of a row outside C++: the key role of rows_, the entries of
// expanded_ and the argument QML passes back. Each must stay unique, or rowFromRawValue would stop
// at the first match.
QString QuickCleanExtrasModel::rawValue(Row row) {
    switch (row) {
    case Row::installers: return QStringLiteral("installers");
    case Row::crashReports: return QStringLiteral("crashReports");
    case Row::brokenPreferences: return QStringLiteral("brokenPreferences");
    case Row::deletedUsers: return QStringLiteral("deletedUsers");
    }
    return {};
}

// Inverts rawValue by trying each row, so there is no second table to keep in step. Unknown text
// gives nothing, which the QString form of setAll ignores.
std::optional<QuickCleanExtrasModel::Row> QuickCleanExtrasModel::rowFromRawValue(const QString& raw) {
    for (Row row : allRows) {
        if (rawValue(row) == raw) {
            return row;
        }
    }
    return std::nullopt;
}

QString QuickCleanExtrasModel::title(Row row) {
    switch (row) {
    case Row::installers: return localizedText("Installers");
    case Row::crashReports: return localizedText("Old Crash Reports");
    case Row::brokenPreferences: return localizedText("Broken Preferences");
    case Row::deletedUsers: return localizedText("Deleted Users");
    }
    return {};
}

QString QuickCleanExtrasModel::subtitle(Row row) {
    switch (row) {
    case Row::installers: return localizedText("Disk images and packages in Downloads, Desktop and Documents.");
    case Row::crashReports: return localizedKitText(CrashReports::explanation());
    case Row::brokenPreferences: return localizedKitText(BrokenPreferences::explanation);
    case Row::deletedUsers: return localizedKitText(DeletedUsers::explanation);
    }
    return {};
}

QuickCleanExtrasModel::Services QuickCleanExtrasModel::Services::over(PlatformLocations locations,
                                                                      std::function<std::set<std::string>()> running) {
    // Only the first two members are given here; the others take their default initializers. The
    // two finders set below are then bound to the same locations, which is why locations is copied
    // and not moved.
    Services services{locations, std::move(running)};
    services.crashReports = CrashReports::forUser(locations);
    services.preferences = BrokenPreferences::forUser(locations);
    return services;
}

// Runs the finders one after another with a single `now`, so ages are judged against the same
// moment. The mounted images matter only to the installers, the running applications only to the
// preferences. It takes the services as an argument, since the function is itself stored in a
// Services that gets copied.
QuickCleanExtrasModel::Findings QuickCleanExtrasModel::Services::findAll(const Services& services,
                                                                         const MountedDiskImages& mounted,
                                                                         const std::set<std::string>& running,
                                                                         TimePoint now) {
    Findings findings;
    findings.installers = findInstallers(services.locations.folders(), mounted, now);
    findings.crashReports = services.crashReports.scan(now);
    findings.brokenPreferences = services.preferences.scan(now, running);
    findings.deletedUsers = DeletedUsers::scan(services.deletedUsersFolder, allocatedBytes);
    return findings;
}

QuickCleanExtrasModel::Services QuickCleanExtrasModel::Services::system() {
    return over(PlatformLocations::forHome(homeDirectory()), RunningAppsService::system().bundleIDs);
}

QuickCleanExtrasModel::QuickCleanExtrasModel(QObject* parent) : QuickCleanExtrasModel(Services::system(), parent) {}

// Creates rows_ before anything can call refreshRows. The role list must name each key that rowOf
// fills in: KeyedRows neither serves nor compares a key that is absent from it.
QuickCleanExtrasModel::QuickCleanExtrasModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)),
      rows_(new KeyedRows("row",
                          {"row", "title", "subtitle", "symbol", "isInfo", "showsReviewTag", "checkState",
                           "checkEnabled", "status", "sizeText", "countText", "expanded", "disclosureEnabled",
                           "showsList", "items", "moreText"},
                          this)) {
    // No new scan is needed: findings_ still holds the ignored items, and items applies the new
    // list on its next read.
    connect(&ignores(), &IgnoreStore::listChanged, this, [this] {
        refreshRows();
        emit selectionChanged();
    });
    // Items put back may belong in the findings again, but the scan waits for the next
    // loadIfNeeded. Before the first load the flag stays false, as that call will scan anyway.
    connect(&AppEvents::shared(), &AppEvents::itemsPutBack, this, [this] { outdated_ = hasLoaded_; });
    refreshRows();
}

QuickCleanExtrasModel* QuickCleanExtrasModel::create(QQmlEngine* engine, QJSEngine* js) {
    return SharedModels::create<QuickCleanExtrasModel>(engine, js);
}

IgnoreStore& QuickCleanExtrasModel::ignores() const {
    return services_.ignores ? *services_.ignores : IgnoreStore::shared();
}

void QuickCleanExtrasModel::setAppModel(AppModel* model) { app_ = model; }

void QuickCleanExtrasModel::setQuickClean(QuickCleanModel* model) {
    // Whether the logs rule takes the crash reports along changes the amount.
    follow(quick_, model, this,
           [this] { connect(quick_, &QuickCleanModel::sumsChanged, this, &QuickCleanExtrasModel::selectionChanged); });
}

// --- Loading ---

void QuickCleanExtrasModel::loadIfNeeded() {
    if (!hasLoaded_ || outdated_) {
        load();
    }
}

// Starts a scan and returns at once. hasLoaded_ is set here and not in apply, so that loadIfNeeded
// doesn't start a second scan while one runs. outdated_ is cleared at the start too: if items are
// put back during the scan, the flag is set again, survives apply and leads to another scan later.
void QuickCleanExtrasModel::load() {
    const bool wasLoading = loading_;
    loading_ = true;
    hasLoaded_ = true;
    outdated_ = false;
    if (!wasLoading) {
        emit loadingChanged();
    }
    // The running applications are asked for here, on the calling thread, and so is the clock in
    // the capture below. The worker gets only copies and doesn't touch the model.
    const std::set<std::string> running = services_.runningIDs ? services_.runningIDs() : std::set<std::string>();
    struct Result {
        MountedDiskImages mounted;
        Findings findings;
    };
    load_.run(
        TaskPriority::utility, this,
        [services = services_, running, now = services_.clock()](std::stop_token) {
            Result result;
            // Read once and returned with the findings, so that mounted_ later holds the same
            // state the installers were judged by.
            result.mounted = services.mountedImages ? services.mountedImages() : MountedDiskImages();
            if (services.find) {
                result.findings = services.find(services, result.mounted, running, now);
            }
            return result;
        },
        [this](TaskResult<Result> result) {
            if (result.hasValue()) {
                apply(std::move(result.value().mounted), std::move(result.value().findings));
            } else {
                // apply takes its arguments by value, so these are copies and its moves into the
                // same members are harmless. Going through apply also ends the loading state.
                apply(mounted_, findings_); // the finders never fail as a whole; keep what was there
            }
        });
    // With loading_ now true all four rows appear, and those without items show as loading.
    refreshRows();
}

// Takes over a finished scan. The order matters: the findings are stored first, loading_ falls
// before refreshRows so that empty rows disappear, and the ticks are settled before the rows are
// drawn and selectionChanged goes out.
void QuickCleanExtrasModel::apply(MountedDiskImages mounted, Findings findings) {
    mounted_ = std::move(mounted);
    findings_ = std::move(findings);
    installerItems_.clear();
    for (const InstallerFile& installer : findings_.installers) {
        // The same type as the other findings, so list, items and the tick handling need no
        // special case. The level goes along; the blocked reason stays empty. What only
        // InstallerFile knows, such as the matched application, is looked up through installer.
        installerItems_.emplace_back(installer.url, installer.size, installer.date, installer.level, std::nullopt);
    }
    loading_ = false;
    emit loadingChanged();

    // Ticked without being asked: safe installers and crash reports. Broken preferences are left
    // for the user to choose.
    std::vector<std::string> automatic;
    for (const InstallerFile& installer : findings_.installers) {
        if (installer.isSafe()) {
            automatic.push_back(installer.url);
        }
    }
    for (const ExtraJunkItem& report : findings_.crashReports) {
        automatic.push_back(report.url);
    }
    for (const std::string& path : automatic) {
        // A path is ticked only the first time it is seen. If a scan finds a.dmg, insert succeeds
        // and it is ticked; if the user then unticks it, the next scan finds it in didAutoSelect_
        // and leaves it unticked. Ticking on each scan would undo the user's choice.
        if (didAutoSelect_.insert(path).second) {
            selected_.insert(path);
        }
    }
    // Built from list and not from items, so an ignored item still counts as present. Deleted
    // users are left out because they can't be chosen, and a tick on one of their paths is dropped
    // here.
    std::set<std::string> present;
    for (Row row : {Row::installers, Row::crashReports, Row::brokenPreferences}) {
        for (const ExtraJunkItem& item : list(row)) {
            present.insert(item.url);
        }
    }
    std::erase_if(selected_, [&](const std::string& path) { return !present.contains(path); });
    refreshRows();
    emit selectionChanged();
}

// --- Items and choices ---

const std::vector<ExtraJunkItem>& QuickCleanExtrasModel::list(Row row) const {
    switch (row) {
    case Row::installers: return installerItems_;
    case Row::crashReports: return findings_.crashReports;
    case Row::brokenPreferences: return findings_.brokenPreferences;
    case Row::deletedUsers: return findings_.deletedUsers;
    }
    // Reached only by a value outside the enum; a reference has to refer to something.
    return findings_.deletedUsers;
}

// Returns a filtered copy. Counts, sums and ticks must start from here and not from list, or
// ignored items would be shown or moved. The matcher is built once per call and used for the whole
// row.
std::vector<ExtraJunkItem> QuickCleanExtrasModel::items(Row row) const {
    const IgnoreList::PathMatcher ignored(ignores().list(), IgnoreScope::quickClean);
    std::vector<ExtraJunkItem> kept;
    for (const ExtraJunkItem& item : list(row)) {
        if (!ignored.ignores(item.url)) {
            kept.push_back(item);
        }
    }
    return kept;
}

// The pointer leads into findings_.installers and is valid only until apply or
// refreshMountedImages changes that vector, so don't keep it. The path has to equal the stored url
// exactly. Null when there is no such installer.
const InstallerFile* QuickCleanExtrasModel::installer(const std::string& path) const {
    auto found = std::find_if(findings_.installers.begin(), findings_.installers.end(),
                              [&](const InstallerFile& installer) { return installer.url == path; });
    return found == findings_.installers.end() ? nullptr : &*found;
}

// An entry in selected_ alone doesn't get an item moved: it must also be among the row's current
// findings, not be ignored and be allowed to go to the Trash. Stale or blocked paths in the set
// are therefore without effect.
std::vector<ExtraJunkItem> QuickCleanExtrasModel::selectedItems(Row row) const {
    std::vector<ExtraJunkItem> chosen;
    if (row == Row::deletedUsers) {
        return chosen;
    }
    for (const ExtraJunkItem& item : items(row)) {
        if (item.canTrash() && selected_.contains(item.url)) {
            chosen.push_back(item);
        }
    }
    return chosen;
}

// Counts only items that can be trashed. With three items, one of them blocked, two ticks make 2
// of 2 and give true, one tick gives nothing, no tick gives false.
std::optional<bool> QuickCleanExtrasModel::checkState(Row row) const {
    size_t eligible = 0;
    size_t chosen = 0;
    for (const ExtraJunkItem& item : items(row)) {
        if (item.canTrash()) {
            ++eligible;
            chosen += selected_.contains(item.url) ? 1 : 0;
        }
    }
    // Tested before the comparison below, because a row without eligible items has 0 of 0 and
    // would otherwise come out as fully ticked.
    if (row == Row::deletedUsers || chosen == 0) {
        return false;
    }
    if (chosen == eligible) {
        return true;
    }
    return std::nullopt;
}

// Changes only the items visible now that can be trashed; ignored and blocked ones keep whatever
// state they have. The signals follow once, after the loop, rather than once per item.
void QuickCleanExtrasModel::setAll(bool selected, Row row) {
    if (row == Row::deletedUsers) {
        return;
    }
    for (const ExtraJunkItem& item : items(row)) {
        if (!item.canTrash()) {
            continue;
        }
        if (selected) {
            selected_.insert(item.url);
        } else {
            selected_.erase(item.url);
        }
    }
    refreshRows();
    emit selectionChanged();
}

void QuickCleanExtrasModel::setSelected(const std::string& path, bool selected) {
    // insert and erase both report whether the set really changed, so repeating the same choice
    // neither rebuilds the rows nor signals.
    const bool changed = selected ? selected_.insert(path).second : selected_.erase(path) > 0;
    if (changed) {
        refreshRows();
        emit selectionChanged();
    }
}

// Adds a rule for the path under the Quick Clean scope and takes its tick away, so the item isn't
// ticked if the rule is removed later. The rows and the amount are refreshed even when the rule
// wasn't added, since the tick may have changed.
void QuickCleanExtrasModel::dontSuggestAgain(const std::string& path) {
    IgnoreList list = ignores().list();
    if (list.add(IgnoreRule::forPath(path, IgnoreScope::quickClean, services_.clock()))) {
        ignores().setList(std::move(list));
        ignores().save();
    }
    selected_.erase(normalizePath(path));
    // A counter rather than a flag, so that each call gives bindings a new value.
    ++ignoreVersion_;
    emit ignoreVersionChanged();
    refreshRows();
    emit selectionChanged();
}

void QuickCleanExtrasModel::setAll(bool selected, const QString& row) {
    if (std::optional<Row> known = rowFromRawValue(row)) {
        setAll(selected, *known);
    }
}

void QuickCleanExtrasModel::setSelected(const QUrl& item, bool selected) {
    // A url that is not a local path is ignored. The path is normalized first, because ticks are
    // compared as plain strings.
    if (std::optional<std::string> path = localPath(item)) {
        setSelected(normalizePath(*path), selected);
    }
}

// Opening a row changes only what is drawn, so there is no selectionChanged.
void QuickCleanExtrasModel::setExpanded(const QString& row, bool expanded) {
    const std::string key = row.toStdString();
    const bool changed = expanded ? expanded_.insert(key).second : expanded_.erase(key) > 0;
    if (changed) {
        refreshRows();
    }
}

void QuickCleanExtrasModel::dontSuggestAgain(const QUrl& item) {
    if (std::optional<std::string> path = localPath(item)) {
        dontSuggestAgain(*path);
    }
}

void QuickCleanExtrasModel::reveal(const QUrl& item) { revealRowItem(item, this, app_); }

void QuickCleanExtrasModel::quickLook(const QUrl& item) { quickLookRowItem(item, app_); }

void QuickCleanExtrasModel::collect(const QUrl& item, qint64 size) { collectRowItem(item, size, app_); }

// --- The request ---

bool QuickCleanExtrasModel::crashReportsCoveredByQuickClean(const QuickCleanModel& quick) const {
    const std::string id(QuickCleanJudge::userLogsID);
    auto candidate = quick.candidates().find(id);
    if (!quick.selected().contains(id) || candidate == quick.candidates().end()) {
        return false;
    }
    const std::string reports = normalizePath(appendingPathComponent(home(), "Library/Logs/DiagnosticReports"));
    const std::vector<CleanupItem> cleanable = quick.cleanableItems(candidate->second, {});
    return std::any_of(cleanable.begin(), cleanable.end(),
                       [&](const CleanupItem& item) { return normalizePath(item.url) == reports; });
}

std::vector<TrashItem> QuickCleanExtrasModel::trashItems(const QuickCleanModel& quick) const {
    std::vector<Row> rows{Row::installers, Row::brokenPreferences};
    if (!crashReportsCoveredByQuickClean(quick)) {
        rows.push_back(Row::crashReports);
    }
    std::vector<TrashItem> trash;
    for (Row row : rows) {
        for (const ExtraJunkItem& item : selectedItems(row)) {
            // A negative size counts as 0, so it can't lower the total shown for the request.
            trash.emplace_back(normalizePath(item.url), std::max<int64_t>(item.size, 0));
        }
    }
    return trash;
}

// Builds one request out of the Quick Clean items and the ticked extras. Without extras the given
// request comes back unchanged, even if it is empty. Otherwise a new one is filled, and from the
// old one only the items, the message, the precondition and the completion carry over; anything
// else has to be set here.
std::optional<TrashRequest> QuickCleanExtrasModel::mergedRequest(std::optional<TrashRequest> request,
                                                                 const QuickCleanModel& quick) {
    std::vector<TrashItem> extra = trashItems(quick);
    if (extra.empty()) {
        return request;
    }
    // These sets tell the precondition which check a path needs. They hold normalized paths, as
    // trashItems does, because the precondition looks paths up in normalized form. Crash reports
    // need no set: they are the extras that are in neither of the other two.
    std::set<std::string> extraPaths;
    for (const TrashItem& item : extra) {
        extraPaths.insert(item.url);
    }
    std::set<std::string> installerPaths;
    for (const ExtraJunkItem& item : selectedItems(Row::installers)) {
        installerPaths.insert(normalizePath(item.url));
    }
    std::set<std::string> preferencePaths;
    for (const ExtraJunkItem& item : selectedItems(Row::brokenPreferences)) {
        preferencePaths.insert(normalizePath(item.url));
    }

    std::vector<TrashItem> all = request ? request->items : std::vector<TrashItem>();
    all.insert(all.end(), extra.begin(), extra.end());
    TrashRequest merged;
    // The count in the title and the total on the button are taken from the prepared list, so they
    // describe what the request really holds.
    merged.items = BatchTrasher::prepare(all);
    int64_t total = 0;
    for (const TrashItem& item : merged.items) {
        // Stops at the limit instead of overflowing.
        total = saturatingAdd(total, item.size);
    }
    merged.customTitle = localizedText("Move %lld items to the Trash?", {static_cast<int64_t>(merged.items.size())});
    merged.customMessage =
        request ? request->message()
                : localizedText("Empty the Trash afterwards to free the space. You can put items back until then.");
    merged.confirmLabel = localizedText("Move to Trash (%@)", {ByteSize::string(total)});
    // Returns a reason to keep the item, or nothing to let it go. Everything is captured by value,
    // so the check doesn't depend on the model still existing or on ticks changed in the meantime.
    // The mounted images are those known when the request was built; the files themselves are
    // looked at when the check runs.
    merged.precondition = [passed = request ? request->precondition : TrashRequest::Precondition(), extraPaths,
                           installerPaths, preferencePaths, mounted = mounted_,
                           folders = services_.locations.folders(), crashReports = services_.crashReports,
                           preferences = services_.preferences](const TrashItem& item) -> std::optional<std::string> {
        const std::string path = normalizePath(item.url);
        // Not one of the extras, so the check that came with the Quick Clean request decides, if
        // it had one.
        if (!extraPaths.contains(path)) {
            return passed ? passed(item) : std::nullopt;
        }
        if (installerPaths.contains(path)) {
            if (mounted.isMounted(path)) {
                return std::string("the disk image is mounted");
            }
            if (!InstallerFinder::isInstallerCandidate(path, folders)) {
                return std::string("not an installer in Downloads, Desktop or Documents");
            }
            return std::nullopt;
        }
        if (preferencePaths.contains(path)) {
            // The file may have been repaired or rewritten since the scan, so it is tested again.
            if (!preferences.isStillBroken(path)) {
                return std::string("it can be read again, so it was kept");
            }
            return std::nullopt;
        }
        // Only crash reports get this far.
        if (!crashReports.allows(path)) {
            return std::string("outside the allowed location");
        }
        return std::nullopt;
    };
    // The earlier completion runs first and doesn't depend on this model, which may be gone by
    // then; hence the QPointer. Only items that were moved lose their tick, so one that failed
    // stays ticked if the new scan still finds it.
    merged.onFinish = [passed = request ? request->onFinish : TrashRequest::Completion(),
                       model = QPointer<QuickCleanExtrasModel>(this)](const TrashReport& report) {
        if (passed) {
            passed(report);
        }
        if (model) {
            for (const std::string& moved : report.movedURLs()) {
                model->selected_.erase(normalizePath(moved));
            }
            model->load();
        }
    };
    merged.context = TrashContext::cleaner;
    merged.source = CleanupSource::quickClean;
    return merged;
}

// The worker gets only the function, not the model. If the look fails, the old state stays, but
// `done` still runs, so a caller waiting to go on isn't left hanging.
void QuickCleanExtrasModel::refreshMountedImages(std::function<void()> done) {
    runInBackground(
        TaskPriority::utility, this, [mountedImages = services_.mountedImages] {
            return mountedImages ? mountedImages() : MountedDiskImages();
        },
        [this, done = std::move(done)](TaskResult<MountedDiskImages> result) {
            if (result.hasValue()) {
                mounted_ = std::move(result.value());
                // Both lists must lose the same installers: rows are drawn from installerItems_,
                // while installer looks the details up in findings_. A tick left in selected_ has
                // no effect, because selectedItems starts from the items.
                std::erase_if(findings_.installers,
                              [&](const InstallerFile& installer) { return mounted_.isMounted(installer.url); });
                std::erase_if(installerItems_, [&](const ExtraJunkItem& item) { return mounted_.isMounted(item.url); });
                refreshRows();
                emit selectionChanged();
            }
            if (done) {
                done();
            }
        });
}

// Static and without any model state, so it can run on a worker while the model lives on the main
// thread. The setting is tested first, which avoids all disk work when it is off or was never set.
std::vector<SmartScanCandidate> QuickCleanExtrasModel::installersForSmartScan(
    const Defaults& defaults, const PlatformLocations& locations,
    const std::function<MountedDiskImages()>& mountedImages) {
    if (!defaults.boolean(smartScanInstallersKey).value_or(false)) {
        return {};
    }
    const MountedDiskImages mounted = mountedImages ? mountedImages() : MountedDiskImages();
    return smartScanCandidates(findInstallers(locations.folders(), mounted, std::chrono::system_clock::now()));
}

// Only installers that pass isSafe get through, which is why the level and the reason can be fixed
// here. Negative sizes become 0, as in trashItems.
std::vector<SmartScanCandidate> QuickCleanExtrasModel::smartScanCandidates(const std::vector<InstallerFile>& installers) {
    std::vector<SmartScanCandidate> candidates;
    for (const InstallerFile& installer : installers) {
        if (installer.isSafe()) {
            candidates.push_back({normalizePath(installer.url), std::max<int64_t>(installer.size, 0),
                                  title(Row::installers).toStdString(), SafetyLevel::safe,
                                  std::string(InstallerSafety::safeReason)});
        }
    }
    return candidates;
}

// --- Rows ---

void QuickCleanExtrasModel::refreshRows() {
    std::vector<QVariantMap> rows;
    for (Row row : allRows) {
        // A row shows while loading, the installers row always, the others
        // when they found something.
        if (loading_ || row == Row::installers || !items(row).empty()) {
            rows.push_back(rowOf(row));
        }
    }
    rows_->setRows(std::move(rows));
}

QVariantMap QuickCleanExtrasModel::rowOf(Row row) const {
    // Indexed by the numeric value of Row, so the order must follow the enum, and a new row needs
    // its symbol at the same position.
    static const char* const symbols[] = {"shippingbox", "exclamationmark.triangle", "gearshape.2",
                                          "person.crop.circle.badge.xmark"};
    const std::vector<ExtraJunkItem> rowItems = items(row);
    // Also true for a row without items, so its checkbox is disabled as well.
    const bool allBlocked =
        std::none_of(rowItems.begin(), rowItems.end(), [](const ExtraJunkItem& item) { return item.canTrash(); });
    // Sums all items of the row, ticked or not, including those beyond the display limit.
    int64_t total = 0;
    for (const ExtraJunkItem& item : rowItems) {
        total = saturatingAdd(total, item.size);
    }
    const std::optional<bool> state = checkState(row);
    // During a new scan a row that still has items keeps showing its size; "loading" is only for a
    // row with nothing to show yet, and "none" for one that was scanned and is empty.
    QString status = QStringLiteral("none");
    if (loading_ && rowItems.empty()) {
        status = QStringLiteral("loading");
    } else if (!rowItems.empty()) {
        status = QStringLiteral("size");
    }

    QVariantList itemRows;
    for (const ExtraJunkItem& item : rowItems) {
        // Limits only the drawn list; the total, the count and the checkbox still cover all items.
        if (itemRows.size() >= itemRowLimit) {
            break;
        }
        const InstallerFile* found = row == Row::installers ? installer(item.url) : nullptr;
        QString detailKind;
        QString detailText;
        // The first case that fits wins: a matching installed application, then the blocked
        // reason, then the date. Installers show no date, so one without a match gets no detail at
        // all.
        if (found && found->match) {
            detailKind = QStringLiteral("installed");
            detailText = localizedKitText(found->match->installedText(home()));
        } else if (item.blockedReason) {
            detailKind = QStringLiteral("blocked");
            detailText = QString::fromStdString(*item.blockedReason);
        } else if (row != Row::installers && item.date) {
            detailKind = QStringLiteral("date");
            detailText = shortDateText(*item.date);
        }
        QString help;
        if (found) {
            help = localizedKitText(found->isSafe() ? InstallerSafety::safeReason : InstallerSafety::reviewReason);
        } else if (item.blockedReason) {
            help = localizedKitText(std::string_view(*item.blockedReason));
        }
        const SafetyBadge badge = SafetyBadge::of(item.level);
        // `checkable` decides whether the item has a checkbox at all, `checkEnabled` whether it
        // can be used: a blocked crash report has one that is disabled, a deleted user's image has
        // none.
        itemRows.append(QVariantMap{
            {QStringLiteral("url"), fileUrl(item.url)},
            {QStringLiteral("name"), displayString(lastPathComponent(item.url))},
            {QStringLiteral("pathText"), displayString(item.url)},
            {QStringLiteral("size"), static_cast<qint64>(item.size)},
            {QStringLiteral("sizeText"), byteSizeText(item.size)},
            {QStringLiteral("checkable"), row != Row::deletedUsers},
            {QStringLiteral("checked"), selected_.contains(item.url)},
            {QStringLiteral("checkEnabled"), item.canTrash()},
            {QStringLiteral("detailKind"), detailKind},
            {QStringLiteral("detailText"), detailText},
            {QStringLiteral("help"), help},
            {QStringLiteral("showsLevel"), row == Row::installers},
            {QStringLiteral("levelText"), badge.title},
            {QStringLiteral("levelSymbol"), badge.symbol},
            {QStringLiteral("levelColor"), badge.color},
            {QStringLiteral("canCollect"), row == Row::installers || row == Row::crashReports},
            {QStringLiteral("canIgnore"), row != Row::deletedUsers},
        });
    }
    const QString raw = rawValue(row);
    const bool expanded = expanded_.contains(raw.toStdString());
    // A key added here must also go into the role list in the constructor. With 63 items and a
    // limit of 50, `countText` gives 63 and `moreText` the remaining 13; at exactly 50 `moreText`
    // is empty.
    return QVariantMap{
        {QStringLiteral("row"), raw},
        {QStringLiteral("title"), title(row)},
        {QStringLiteral("subtitle"), subtitle(row)},
        {QStringLiteral("symbol"), QString::fromLatin1(symbols[static_cast<int>(row)])},
        {QStringLiteral("isInfo"), row == Row::deletedUsers},
        {QStringLiteral("showsReviewTag"), row == Row::brokenPreferences},
        // 0 off, 1 on, 2 some: the head checkbox shows on for some.
        {QStringLiteral("checkState"), state ? (*state ? 1 : 0) : 2},
        {QStringLiteral("checkEnabled"), !allBlocked},
        {QStringLiteral("status"), status},
        {QStringLiteral("sizeText"), byteSizeText(total)},
        {QStringLiteral("countText"), localizedText("%lld items", {static_cast<int64_t>(rowItems.size())})},
        {QStringLiteral("expanded"), expanded},
        {QStringLiteral("disclosureEnabled"), !rowItems.empty()},
        {QStringLiteral("showsList"), expanded && !rowItems.empty()},
        {QStringLiteral("items"), itemRows},
        {QStringLiteral("moreText"),
         rowItems.size() > static_cast<size_t>(itemRowLimit)
             ? localizedText("and %lld more…", {static_cast<int64_t>(rowItems.size()) - itemRowLimit})
             : QString()},
    };
}

} // namespace dustmere::app
