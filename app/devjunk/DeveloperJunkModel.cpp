/*
 * Keeps the state behind the Developer Junk screen: the published sections, the selection, the
 * expanded sections and the findings of the last load. reload() picks the scan tree, load() sends
 * a copy of the inputs to a worker, and publish() takes the result back, then filters, sorts and
 * preselects it before announcing it. QML reads rows built ahead from the sections, so a change to
 * the sections or to the running apps has to rebuild the rows before sectionsChanged goes out. The
 * selection is a set of paths held apart from the sections, and the selected sums join the two
 * each time they are asked for.
 */
#include "devjunk/DeveloperJunkModel.h"

#include "core/AppEvents.h"
#include "core/AppModel.h"
#include "core/IgnoreStore.h"
#include "core/PathUrl.h"
#include "core/SharedModels.h"
#include "core/TextTables.h"
#include "core/WorkerPools.h"
#include "devjunk/DeveloperJunkViewOrder.h"
#include "platform/RunningAppsService.h"

#include "apps/DesktopEntry.h"
#include "base/ByteSize.h"
#include "base/Saturating.h"
#include "base/UserDirectories.h"
#include "cleaners/CacheOwnership.h"
#include "devjunk/AIClutterCatalog.h"
#include "devjunk/AIClutterEvaluator.h"
#include "devjunk/DeveloperJunkCatalog.h"
#include "devjunk/ProjectArtifactCatalog.h"
#include "sys/ProcessRunner.h"

#include <QDateTime>

#include <algorithm>

namespace dustmere::app {
namespace {

// Means "after everything listed", which holds only while an order has at most 99 entries
// (positions 0 to 98); a longer one needs a larger value.
constexpr size_t absentRank = 99;

size_t rankIn(const std::string& text, const std::vector<std::string>& order) {
    const auto found = std::find(order.begin(), order.end(), text);
    return found == order.end() ? absentRank : static_cast<size_t>(found - order.begin());
}

// An absent date becomes an invalid QVariant, which QML sees as undefined, so a row can tell "no
// date" from the epoch. The part below a millisecond is cut off.
QVariant optionalDate(const std::optional<TimePoint>& date) {
    if (!date) {
        return {};
    }
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(date->time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(milliseconds.count());
}

// With `kit` the text goes through the localized lookup. Commands, families and bundle IDs come
// without it, because they are not wording and must reach the row unchanged.
QVariant optionalText(const std::optional<std::string>& text, bool kit = false) {
    if (!text) {
        return {};
    }
    return kit ? localizedKitText(*text) : QString::fromStdString(*text);
}

} // namespace

// Fills in what asks the running system. The ignore store and the measurement pool stay unset,
// which ignores() and load() take as "use the shared one".
DeveloperJunkModel::Services DeveloperJunkModel::Services::system() {
    Services services{PlatformLocations::forHome(homeDirectory())};
    services.runningBundleIDs = RunningAppsService::system().bundleIDs;
    services.hasDeveloperDirectory = [] { return ProcessRunner::hasDeveloperDirectory(); };
    services.owners = [] { return AppOwners::installed(DesktopEntry::standardFolders(), ByteSize::locale().identifier); };
    return services;
}

DeveloperJunkModel::DeveloperJunkModel(QObject* parent) : DeveloperJunkModel(Services::system(), parent) {}

DeveloperJunkModel::DeveloperJunkModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    // Before the first load there is no list that could be out of date, so the flag then stays
    // false. load() clears it.
    connect(&AppEvents::shared(), &AppEvents::itemsPutBack, this, [this] { outdated_ = hasLoaded_; });
}

DeveloperJunkModel::~DeveloperJunkModel() = default;

DeveloperJunkModel* DeveloperJunkModel::create(QQmlEngine* engine, QJSEngine* js) {
    return SharedModels::create<DeveloperJunkModel>(engine, js);
}

void DeveloperJunkModel::setAppModel(AppModel* model) { app_ = model; }

IgnoreStore& DeveloperJunkModel::ignores() const {
    return services_.ignores ? *services_.ignores : IgnoreStore::shared();
}

// --- Derived values ---

bool DeveloperJunkModel::isFile(const std::string& path) const {
    const auto found = identities_.find(path);
    // A path without a recorded identity, a report-only item's among them, also answers false, so
    // false means "a folder or unknown".
    return found != identities_.end() && found->second.item.isDirectory == false;
}

int64_t DeveloperJunkModel::totalSize() const {
    int64_t total = 0;
    for (const DeveloperJunkSection& section : sections_) {
        total = saturatingAdd(total, section.totalSize());
    }
    return total;
}

int64_t DeveloperJunkModel::sweepableSize() const {
    int64_t total = 0;
    for (const DeveloperJunkSection& section : sections_) {
        total = saturatingAdd(total, section.sweepableSize());
    }
    return total;
}

bool DeveloperJunkModel::ownerIsRunning(const DeveloperJunkItem& item) const {
    // An item without a bundle ID has no known owner and is not held back. The answer comes from
    // runningIDs_, which load() refreshes, not from the apps running at this instant.
    return item.ownerBundleID && CacheOwnership::matches(*item.ownerBundleID, runningIDs_);
}

std::vector<DeveloperJunkItem> DeveloperJunkModel::selectedItems() const {
    std::vector<DeveloperJunkItem> items;
    for (const DeveloperJunkSection& section : sections_) {
        for (const DeveloperJunkItem& item : section.items) {
            // selected_ may hold paths that cannot be moved, so report-only items and those of a
            // running owner are sorted out here, at the point of use. They keep their place in the
            // set but count in no sum.
            if (selected_.contains(item.url) && !item.reportOnly && !ownerIsRunning(item)) {
                items.push_back(item);
            }
        }
    }
    return items;
}

bool DeveloperJunkModel::isOllamaModel(const DeveloperJunkItem& item) const {
    if (item.reportOnly) {
        return false;
    }
    // Membership in the Ollama section decides, compared by path, not a field of the item. The
    // search reads sections_, so an item of sections that are not stored yet would answer false.
    return std::ranges::any_of(sections_, [&](const DeveloperJunkSection& section) {
        return section.id == AIClutterEvaluator::ollamaSectionID &&
               std::ranges::any_of(section.items, [&](const DeveloperJunkItem& other) { return other.url == item.url; });
    });
}

std::vector<DeveloperJunkItem> DeveloperJunkModel::collectableItems() const {
    std::vector<DeveloperJunkItem> items = selectedItems();
    // The models are dropped only here, so the selected sum can exceed what is collected: with a 4
    // GB model and a 1 GB cache selected, selectedSize() gives 5 GB and only the cache goes to the
    // Collector.
    std::erase_if(items, [&](const DeveloperJunkItem& item) { return isOllamaModel(item); });
    return items;
}

int64_t DeveloperJunkModel::selectedSize() const {
    int64_t total = 0;
    for (const DeveloperJunkItem& item : selectedItems()) {
        total = saturatingAdd(total, std::max<int64_t>(item.size, 0));
    }
    return total;
}

int DeveloperJunkModel::selectedCount() const { return static_cast<int>(selectedItems().size()); }

// --- Choices ---

void DeveloperJunkModel::setSelectedPaths(std::set<std::string> selected) {
    // Comparing first means that ticking an already ticked item emits nothing and no binding
    // recomputes the sums.
    if (selected != selected_) {
        selected_ = std::move(selected);
        emit selectedChanged();
    }
}

void DeveloperJunkModel::setSelected(bool on, const DeveloperJunkSection& section) {
    // The change is made on a copy and handed over once, so a section of 50 items causes one
    // signal, not 50.
    std::set<std::string> selected = selected_;
    for (const DeveloperJunkItem& item : section.items) {
        if (item.reportOnly || ownerIsRunning(item)) {
            continue; // keeps whatever state it had
        }
        if (on) {
            selected.insert(item.url);
        } else {
            selected.erase(item.url);
        }
    }
    setSelectedPaths(std::move(selected));
}

void DeveloperJunkModel::setSectionSelected(const QString& sectionID, bool on) {
    const std::string id = sectionID.toStdString();
    for (const DeveloperJunkSection& section : sections_) {
        if (section.id == id) {
            setSelected(on, section);
            return;
        }
    }
}

bool DeveloperJunkModel::isSectionSelected(const QString& sectionID) const {
    const std::string id = sectionID.toStdString();
    for (const DeveloperJunkSection& section : sections_) {
        if (section.id != id) {
            continue;
        }
        // Guards the case with nothing to choose: a section whose items are all report-only or
        // held by a running owner shows as not selected, although no unselected item was found in
        // it.
        bool any = false;
        for (const DeveloperJunkItem& item : section.items) {
            if (item.reportOnly || ownerIsRunning(item)) {
                continue;
            }
            if (!selected_.contains(item.url)) {
                return false;
            }
            any = true;
        }
        return any;
    }
    return false;
}

// Takes the path as it comes, without asking whether it is listed or may be chosen;
// selectedItems() settles that later.
void DeveloperJunkModel::setItemSelected(const std::string& path, bool on) {
    std::set<std::string> selected = selected_;
    if (on) {
        selected.insert(path);
    } else {
        selected.erase(path);
    }
    setSelectedPaths(std::move(selected));
}

void DeveloperJunkModel::setItemSelected(const QUrl& item, bool on) {
    // A URL that gives no local path changes nothing.
    if (std::optional<std::string> path = localPath(item)) {
        setItemSelected(*path, on);
    }
}

bool DeveloperJunkModel::isSelected(const QUrl& item) const {
    const std::optional<std::string> path = localPath(item);
    return path && selected_.contains(*path);
}

void DeveloperJunkModel::setExpanded(const QString& sectionID, bool expanded) {
    // The ID is not checked against the sections, and publish() leaves this set alone, so a
    // section stays expanded across a reload even if one load in between did not list it.
    std::set<std::string> ids = expanded_;
    if (expanded) {
        ids.insert(sectionID.toStdString());
    } else {
        ids.erase(sectionID.toStdString());
    }
    if (ids != expanded_) {
        expanded_ = std::move(ids);
        emit expandedChanged();
    }
}

void DeveloperJunkModel::dontSuggestAgain(const std::string& path) {
    IgnoreList list = ignores().list();
    // Only a list that changed is written back and saved. The steps below run either way, so a
    // rule that existed already still takes the item off the screen.
    if (list.add(IgnoreRule::forPath(path, IgnoreScope::developerJunk))) {
        ignores().setList(std::move(list));
        ignores().save();
    }
    std::set<std::string> selected = selected_;
    // Filtering the sections does not touch the selection; without this the path would still be in
    // selectedUrls() after its row is gone.
    selected.erase(path);
    setSelectedPaths(std::move(selected));
    // Filters what is already published, so the item disappears without a new measurement. The
    // store is read again to include the new rule.
    setSections(filteringIgnored(sections_, ignores().list()));
}

void DeveloperJunkModel::dontSuggestAgain(const QUrl& item) {
    if (std::optional<std::string> path = localPath(item)) {
        dontSuggestAgain(*path);
    }
}

void DeveloperJunkModel::collectSelection() {
    if (!app_) {
        return;
    }
    // The items are copies, so the loop holds even if collecting one leads to a change of the
    // sections.
    for (const DeveloperJunkItem& item : collectableItems()) {
        app_->collectURL(item.url, std::max<int64_t>(item.size, 0));
    }
}

// --- The screen's order ---

QStringList DeveloperJunkModel::orderedGroupNames() const {
    QStringList names;
    for (DeveloperJunkLocation::Group group : DeveloperJunkViewOrder::orderedGroups(sections_)) {
        names.push_back(QString::fromUtf8(toString(group)));
    }
    return names;
}

QVariantList DeveloperJunkModel::sectionsIn(const QString& group) const {
    QVariantList rows;
    const std::optional<DeveloperJunkLocation::Group> wanted = developerJunkGroupFromString(group.toStdString());
    if (!wanted) {
        return rows;
    }
    for (const DeveloperJunkSection* section : DeveloperJunkViewOrder::sectionsIn(sections_, *wanted)) {
        // The view order gives pointers into sections_, so the distance from data() is the index
        // of the row: the third section gives 2. This holds only while sectionRows_ has one row
        // for each section in the same order, as refreshRows() builds it.
        rows.push_back(sectionRows_.at(section - sections_.data()));
    }
    return rows;
}

QString DeveloperJunkModel::groupTitle(const QString& group) const {
    // An unknown group name gives an empty title here and an empty list in sectionsIn().
    const std::optional<DeveloperJunkLocation::Group> found = developerJunkGroupFromString(group.toStdString());
    return found ? localizedKitText(title(*found)) : QString();
}

QVariantList DeveloperJunkModel::emptySectionRows() const {
    QVariantList rows;
    for (const DeveloperJunkSection* section : DeveloperJunkViewOrder::emptySections(sections_)) {
        rows.push_back(sectionRows_.at(section - sections_.data()));
    }
    return rows;
}

QString DeveloperJunkModel::emptySectionTitles() const {
    QStringList titles;
    for (const DeveloperJunkSection* section : DeveloperJunkViewOrder::emptySections(sections_)) {
        titles.push_back(localizedKitText(section->title));
    }
    return titles.join(QStringLiteral(", "));
}

int64_t DeveloperJunkModel::largestSectionSize() const { return DeveloperJunkViewOrder::largestSectionSize(sections_); }

// --- Filtering and order ---

bool DeveloperJunkModel::precedes(const std::string& a, const std::string& b, const std::vector<std::string>& order) {
    return rankIn(a, order) < rankIn(b, order);
}

std::vector<DeveloperJunkSection> DeveloperJunkModel::filteringIgnored(const std::vector<DeveloperJunkSection>& sections,
                                                                       const IgnoreList& ignores) {
    std::vector<DeveloperJunkSection> filtered;
    filtered.reserve(sections.size());
    for (const DeveloperJunkSection& section : sections) {
        // Works on a copy, so the caller's sections stay whole. A section that loses all its items
        // is kept, which leaves the number and order of sections as they were.
        DeveloperJunkSection kept = section;
        std::erase_if(kept.items, [&](const DeveloperJunkItem& item) {
            return ignores.ignores(item.url, IgnoreScope::developerJunk);
        });
        filtered.push_back(std::move(kept)); // removing items keeps the item order
    }
    return filtered;
}

void DeveloperJunkModel::sortSections(std::vector<DeveloperJunkSection>& sections,
                                      const std::vector<std::string>& order) {
    if (order.empty()) {
        return;
    }
    // Stable because unlisted IDs share one rank and must keep their order: with the order {a, b},
    // sections x, b, y, a become a, b, x, y.
    std::ranges::stable_sort(sections, [&](const DeveloperJunkSection& a, const DeveloperJunkSection& b) {
        return precedes(a.id, b.id, order);
    });
}

const std::vector<std::string>& DeveloperJunkModel::sectionOrder() {
    // Built from the catalogs on the first call and kept for the life of the process. A section
    // whose ID is missing here is still shown; it only sorts behind the listed ones.
    static const std::vector<std::string> order = [] {
        std::vector<std::string> ids;
        for (const DeveloperJunkLocation& row : DeveloperJunkCatalog::locations()) {
            ids.push_back(row.id);
        }
        // These two IDs and the stale worktrees' one below are written out by hand and have to
        // match the IDs the sections carry. A mismatch raises no error: the section just drops to
        // the end.
        ids.insert(ids.end(), {"unavailable-simulators", "unused-runtimes"});
        for (const ProjectArtifactRule& rule : ProjectArtifactCatalog::rules()) {
            ids.push_back(rule.id);
        }
        for (GitWorktree::Tool tool : GitWorktree::allTools) {
            ids.push_back(sectionID(tool));
        }
        ids.emplace_back("worktrees-stale");
        ids.emplace_back(AIClutterEvaluator::ollamaSectionID);
        ids.emplace_back(AIClutterEvaluator::lmStudioSectionID);
        ids.emplace_back(AIClutterEvaluator::huggingFaceSectionID);
        for (const AIAppCache& app : AIClutterCatalog::apps()) {
            ids.push_back(std::string(AIClutterEvaluator::cacheSectionPrefix) + app.id);
        }
        return ids;
    }();
    return order;
}

// --- Measuring ---

void DeveloperJunkModel::setLoading(bool loading) {
    if (loading_ != loading) {
        loading_ = loading;
        emit loadingChanged();
    }
}

void DeveloperJunkModel::setSections(std::vector<DeveloperJunkSection> sections) {
    // The order matters: the rows are built from the stored sections, including the Ollama lookup,
    // and a slot on sectionsChanged may read the rows at once.
    sections_ = std::move(sections);
    refreshRows();
    emit sectionsChanged();
    emit selectedChanged(); // the selected sums read the sections
}

void DeveloperJunkModel::reload() {
    // A stale map no longer says what is on disk (what an Undo put back is
    // missing from it): the folders are walked instead.
    FileNode::Ptr tree;
    // No app model, no scan result and a stale map all leave the tree null, which makes the load
    // walk the disk.
    if (app_ && app_->result() && !app_->mapIsStale()) {
        tree = app_->result()->root;
    }
    load(std::move(tree));
}

void DeveloperJunkModel::load(FileNode::Ptr tree) {
    // Cleared at the start and not on arrival: an item put back while the load runs sets the flag
    // again, and the result that then comes in leaves it set, since the walk may have passed that
    // place already.
    outdated_ = false;
    setLoading(true);
    // Set when the first load begins, not when it ends, so it can be true while there are no
    // sections yet.
    if (!hasLoaded_) {
        hasLoaded_ = true;
        emit hasLoadedChanged();
    }
    // Read before the worker starts, so the rows that publish() builds later are judged by this
    // set. An unset callback counts as no app running.
    std::set<std::string> running = services_.runningBundleIDs ? services_.runningBundleIDs() : std::set<std::string>();
    if (running != runningIDs_) {
        runningIDs_ = std::move(running);
        emit runningIDsChanged();
        // The earlier sections stay on screen during the load, so their rows are brought up to
        // date now rather than when the result arrives.
        if (!sections_.empty()) {
            refreshRows(); // the rows say whose owner runs
            emit sectionsChanged();
        }
    }
    // The worker gets its own copy of these values and reads no member of the model. The values
    // are matched by position, so their order has to follow the fields of Inputs.
    DeveloperJunkLoad::Inputs inputs{services_.locations,
                                     std::move(tree),
                                     services_.git,
                                     services_.xcrun,
                                     services_.hasDeveloperDirectory,
                                     services_.pool ? services_.pool : &WorkerPools::measurements()};
    // Runs beside the measurement as a task of its own, and either may finish first. A failed read
    // leaves the owners known so far in place.
    if (services_.owners) {
        // Applications come and go between loads; rows show their owner
        // once it is read.
        runInBackground(TaskPriority::utility, this, [read = services_.owners] { return read(); },
                        [this](TaskResult<AppOwners> owners) {
                            if (owners.hasValue()) {
                                // A new object replaces the old one, so a holder of the earlier
                                // pointer goes on reading an unchanged value.
                                owners_ = std::make_shared<const AppOwners>(std::move(owners.value()));
                                emit ownersChanged();
                            }
                        });
    }
    // Counted up here rather than in the worker, so a load that is still waiting for a thread is
    // included.
    ++*runningLoads_;
    task_.run(
        TaskPriority::utility, this,
        [inputs = std::move(inputs), counter = runningLoads_](std::stop_token stop) {
            // The destructor counts down on every way out of the work: a result, a stop or an
            // exception. Sharing ownership of the counter keeps it alive even if the model is gone
            // by then.
            struct Leaving {
                std::shared_ptr<std::atomic<int>> counter;
                ~Leaving() { --*counter; }
            } leaving{counter};
            return DeveloperJunkLoad::run(inputs, stop);
        },
        [this](TaskResult<std::optional<DeveloperJunkLoad::Result>> result) {
            // Two things must hold: the task did not fail, and the run was not stopped. publish()
            // ends the loading state itself, so only the other branch does it here.
            if (result.hasValue() && result.value()) {
                publish(std::move(*result.value()));
            } else {
                setLoading(false); // what was published before stays
            }
        });
}

void DeveloperJunkModel::publish(DeveloperJunkLoad::Result result) {
    // Moved into the members first, because the notes below are looked up there and
    // result.worktrees can no longer be used.
    worktrees_ = std::move(result.worktrees);
    identities_ = std::move(result.identities);
    for (DeveloperJunkSection& section : result.sections) {
        if (section.group != DeveloperJunkLocation::Group::worktrees) {
            continue;
        }
        for (DeveloperJunkItem& item : section.items) {
            auto found = worktrees_.find(item.url);
            // An item without a finding also keeps the note it came with.
            if (item.reportOnly || found == worktrees_.end()) {
                continue; // a locked worktree keeps the lock note
            }
            const DeveloperJunkLoad::WorktreeFinding& finding = found->second;
            DeveloperJunkEvaluator::WorktreeNote note =
                worktreeNote(finding.worktree, finding.status, finding.gitAvailable);
            item.note = std::move(note.text);
            item.noteIsWarning = note.isWarning;
        }
    }
    // Filtering comes before the preselection, so a path the user chose to ignore cannot get
    // selected again.
    std::vector<DeveloperJunkSection> sections = filteringIgnored(result.sections, ignores().list());
    sortSections(sections, sectionOrder());
    unavailableSimulators_ = std::move(result.unavailableSimulators);
    // Compared before the move on the next line, after which the result no longer reliably holds
    // its text.
    const bool noteChanged = simulatorNote_ != result.simulatorNote;
    simulatorNote_ = std::move(result.simulatorNote);
    // Each published load starts the selection anew: earlier choices are dropped, and the items of
    // smart-scan sections with a level that is safe to clean are ticked. Items of a running owner
    // are ticked too, but selectedItems() leaves them out.
    std::set<std::string> selected;
    for (const DeveloperJunkSection& section : sections) {
        if (!section.smartScan || !isSafeToClean(section.level)) {
            continue;
        }
        for (const DeveloperJunkItem& item : section.items) {
            if (!item.reportOnly) {
                selected.insert(item.url);
            }
        }
    }
    // Sections, selection and rows are all in place before the first signal, so a slot never sees
    // new sections with the old selection.
    sections_ = std::move(sections);
    selected_ = std::move(selected);
    refreshRows();
    emit sectionsChanged();
    emit selectedChanged();
    if (noteChanged) {
        emit simulatorNoteChanged();
    }
    // Comes last, so that whoever waits for the end of loading finds the new list already
    // published.
    setLoading(false);
}

// --- What QML reads ---

void DeveloperJunkModel::refreshRows() {
    QVariantList rows;
    rows.reserve(static_cast<qsizetype>(sections_.size()));
    for (const DeveloperJunkSection& section : sections_) {
        rows.push_back(sectionRow(section));
    }
    sectionRows_ = std::move(rows);
}

QVariantMap DeveloperJunkModel::sectionRow(const DeveloperJunkSection& section) const {
    QVariantList items;
    // Counts what a section checkbox can change: of 5 items with 1 report-only and 1 held by a
    // running owner, 3 remain. Whether an item is selected is not part of the row, so ticking one
    // needs no rebuild.
    int selectable = 0;
    bool hasReportOnly = false;
    for (const DeveloperJunkItem& item : section.items) {
        hasReportOnly = hasReportOnly || item.reportOnly;
        selectable += item.reportOnly || ownerIsRunning(item) ? 0 : 1;
        // The sizes name qint64 because int64_t can be `long` where qint64 is `long long`, and
        // QVariant tells the two apart.
        items.push_back(QVariantMap{
            {QStringLiteral("url"), fileUrl(item.url)},
            {QStringLiteral("name"), displayString(item.name())},
            {QStringLiteral("size"), QVariant::fromValue<qint64>(item.size)},
            {QStringLiteral("level"), QString::fromUtf8(toString(item.level))},
            {QStringLiteral("reason"), localizedKitText(item.reason)},
            {QStringLiteral("note"), optionalText(item.note, true)},
            {QStringLiteral("noteIsWarning"), item.noteIsWarning},
            {QStringLiteral("reportOnly"), item.reportOnly},
            {QStringLiteral("command"), optionalText(item.command)},
            {QStringLiteral("modified"), optionalDate(item.modified)},
            {QStringLiteral("lastUsed"), optionalDate(item.lastUsed)},
            {QStringLiteral("family"), optionalText(item.family)},
            {QStringLiteral("ownerBundleID"), optionalText(item.ownerBundleID)},
            {QStringLiteral("ownerRunning"), ownerIsRunning(item)},
            {QStringLiteral("isOllamaModel"), isOllamaModel(item)},
        });
    }
    // An absent location is passed as an invalid QVariant, so QML can tell it from a URL.
    return QVariantMap{
        {QStringLiteral("id"), QString::fromStdString(section.id)},
        {QStringLiteral("title"), localizedKitText(section.title)},
        {QStringLiteral("symbol"), QString::fromStdString(section.symbol)},
        {QStringLiteral("group"), QString::fromUtf8(toString(section.group))},
        {QStringLiteral("level"), QString::fromUtf8(toString(section.level))},
        {QStringLiteral("reason"), localizedKitText(section.reason)},
        {QStringLiteral("location"), section.location ? QVariant(fileUrl(*section.location)) : QVariant()},
        {QStringLiteral("exists"), section.exists},
        {QStringLiteral("isLink"), section.isLink},
        {QStringLiteral("smartScan"), section.smartScan},
        {QStringLiteral("unreadableCount"), QVariant::fromValue<qint64>(section.unreadableCount)},
        {QStringLiteral("totalSize"), QVariant::fromValue<qint64>(section.totalSize())},
        {QStringLiteral("sweepableSize"), QVariant::fromValue<qint64>(section.sweepableSize())},
        {QStringLiteral("selectableCount"), selectable},
        {QStringLiteral("hasReportOnly"), hasReportOnly},
        {QStringLiteral("items"), items},
    };
}

QVariantList DeveloperJunkModel::selectedUrls() const {
    QVariantList urls;
    // Gives the raw selection in path order, including paths that selectedItems() leaves out, so
    // the list can be longer than selectedCount().
    for (const std::string& path : selected_) {
        urls.push_back(fileUrl(path));
    }
    return urls;
}

QStringList DeveloperJunkModel::expandedIDs() const {
    QStringList ids;
    for (const std::string& id : expanded_) {
        ids.push_back(QString::fromStdString(id));
    }
    return ids;
}

QString DeveloperJunkModel::simulatorNoteText() const {
    // The note is stored as the load gave it and localized on each read; without one the text is
    // empty.
    return simulatorNote_ ? localizedKitText(*simulatorNote_) : QString();
}

QStringList DeveloperJunkModel::runningIDList() const {
    QStringList ids;
    for (const std::string& id : runningIDs_) {
        ids.push_back(QString::fromStdString(id));
    }
    return ids;
}

} // namespace dustmere::app
