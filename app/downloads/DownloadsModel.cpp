/*
 * Reads the Downloads folder on a worker and keeps the result as a list to filter, group, select
 * and act on. Data runs one way: load() starts a read, apply() stores its entries,
 * rebuildVisible() filters them by age, and rebuildGroups() groups the rest and hands them to the
 * rows. A new grouping or order enters at the last step, a new age filter one step earlier. The
 * selection is a set of paths, so it outlives a rebuild. Moves go to the application model as a
 * request, whose completion calls afterTrash() and so reads the folder again.
 */
#include "downloads/DownloadsModel.h"

#include "core/AppEvents.h"
#include "core/AppModel.h"
#include "core/PathUrl.h"
#include "core/SharedModels.h"
#include "core/TextTables.h"
#include "downloads/DownloadRows.h"
#include "platform/FileManager.h"

#include "base/ByteSize.h"
#include "base/Paths.h"
#include "base/Saturating.h"
#include "base/UserDirectories.h"
#include "devjunk/DirectorySize.h"
#include "scan/MeasurementPool.h"
#include "files/ListedItemCheck.h"

#include <QQmlEngine>

#include <algorithm>

namespace dustmere::app {

// Leaves `folderSize` empty on purpose: load() then builds the default walker, which needs the
// model's own pool.
DownloadsModel::Services DownloadsModel::Services::system() {
    Services services;
    services.userFolders = [] { return UserFolders::forHome(homeDirectory()); };
    services.clock = [] { return std::chrono::system_clock::now(); };
    services.recheck = recheckOnDisk;
    services.showInFiles = [](const std::string& path) { FileManager::reveal(path, nullptr, {}); };
    return services;
}

DownloadsModel::DownloadsModel(QObject* parent) : DownloadsModel(Services::system(), parent) {}

DownloadsModel::DownloadsModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), pool_(std::make_shared<MeasurementPool>()) {
    // now() calls the clock without a test, so it must be filled here; the other services are
    // tested where they are used.
    if (!services_.clock) {
        services_.clock = [] { return std::chrono::system_clock::now(); };
    }
    // The rows are a child of the model, and take the time through now(), so they share its clock
    // with the age filter.
    rows_ = new DownloadRows([this] { return now(); }, this);
    connect(&AppEvents::shared(), &AppEvents::diskSpaceChanged, this, [this] {
        if (shown_ && hasLoaded_) {
            load();
        }
    });
    // What an Undo put back is listed again: at once on show, else when the
    // screen next appears.
    connect(&AppEvents::shared(), &AppEvents::itemsPutBack, this, [this] {
        if (shown_ && hasLoaded_) {
            load();
        } else {
            // Before the first read there is nothing to mark, since appeared() loads in that case
            // anyway.
            outdated_ = hasLoaded_;
        }
    });
    // Gives the rows their pointers to `groups_` and `selection_` before any read has run.
    rebuildVisible();
}

DownloadsModel::~DownloadsModel() = default;

DownloadsModel* DownloadsModel::create(QQmlEngine* engine, QJSEngine*) {
    if (auto* existing = SharedModels::find<DownloadsModel>()) {
        QQmlEngine::setObjectOwnership(existing, QQmlEngine::CppOwnership);
        return existing;
    }
    // Made on first use and kept until the application ends, beside the
    // application model it hands its moves to.
    AppModel* app = SharedModels::find<AppModel>();
    // The parent decides how long the model lives: the application model when there is one, else
    // the engine. The casts give both branches one type.
    auto* model = new DownloadsModel(app ? static_cast<QObject*>(app) : static_cast<QObject*>(engine));
    model->setAppModel(app);
    SharedModels::add(model);
    // Without this, a later find() could return a model that is already destroyed.
    connect(model, &QObject::destroyed, [model] { SharedModels::remove(model); });
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}

void DownloadsModel::setAppModel(AppModel* model) {
    if (app_ == model) {
        return;
    }
    // Drops the old model's connections to this one, or its progress would go on refreshing the
    // selection here.
    if (app_) {
        disconnect(app_, nullptr, this, nullptr);
    }
    app_ = model;
    if (app_) {
        // canMoveToTrash() depends on whether a move is running, and its property is notified by
        // selectionChanged.
        connect(app_, &AppModel::trashProgressChanged, this, &DownloadsModel::selectionChanged);
    }
    emit selectionChanged();
}

TimePoint DownloadsModel::now() const { return services_.clock(); }

AppModel* DownloadsModel::appModel() const { return app_; }

// --- Reading the folder ---

void DownloadsModel::load() {
    // Cleared at the start, not in apply(): if an Undo comes while the read runs and the screen is
    // hidden, the mark is set again and survives this read.
    outdated_ = false;
    setLoading(true);
    // Says that a read was started, not that one has finished; `loading_` tells the two apart.
    if (!hasLoaded_) {
        hasLoaded_ = true;
        emit stateChanged();
    }
    const UserFolders folders = services_.userFolders ? services_.userFolders() : UserFolders::forHome(homeDirectory());
    auto folderSize = services_.folderSize;
    if (!folderSize) {
        // The lambda holds its own share of the pool, so the pool stays alive for a worker that
        // outlasts the model.
        folderSize = [pool = pool_](const std::string& path, const DownloadsScanner::IsCancelled& isCancelled) {
            return DirectorySize::allocatedSize(path, isCancelled, pool.get());
        };
    }
    // The work captures copies of the folders and the size function and nothing of the model,
    // whose members belong to the main thread.
    read_.run(
        TaskPriority::utility, this,
        [folders, folderSize](std::stop_token stop) {
            // A newer read stops this one: its walk ends early and its result is dropped.
            const DownloadsScanner::IsCancelled stopped = [stop] { return stop.stop_requested(); };
            return DownloadsFolder::read(folders, stopped, [&](const std::string& path) {
                return folderSize(path, stopped);
            });
        },
        [this](TaskResult<DownloadsFolder> result) {
            // A failed read goes through apply() too, with a default DownloadsFolder, because
            // apply() is what ends the loading state.
            apply(result.hasValue() ? std::move(result.value()) : DownloadsFolder{});
        });
}

void DownloadsModel::appeared() {
    if (!hasLoaded_ || outdated_) {
        load();
    }
}

// Replaces the listing and then brings what depends on it into line. The selection and the anchor
// are pruned before the rebuild, so the rows never show a path that is gone: with {a, b} selected
// and only b listed now, {b} is left.
void DownloadsModel::apply(DownloadsFolder read) {
    entries_ = std::move(read.entries);
    folderState_ = read.state;
    folder_ = std::move(read.folder);
    unreadable_ = read.state != DownloadsFolder::State::listed;
    std::set<std::string> listed;
    for (const DownloadEntry& entry : entries_) {
        listed.insert(entry.url);
    }
    std::erase_if(selection_, [&](const std::string& path) { return !listed.contains(path); });
    if (anchor_ && !listed.contains(*anchor_)) {
        anchor_.reset();
    }
    rebuildVisible();
    // Sent after the rebuild, since the selection's text and total are worked out from `visible_`,
    // and even when no path was dropped, as sizes may differ.
    emit selectionChanged();
    // Set directly rather than through setLoading(), so that both signals go out whatever the flag
    // was: the folder's state and entries have changed as well.
    loading_ = false;
    emit stateChanged();
    emit contentChanged();
}

void DownloadsModel::setLoading(bool loading) {
    if (loading_ != loading) {
        loading_ = loading;
        emit stateChanged();
        emit contentChanged();
    }
}

void DownloadsModel::setShown(bool shown) {
    if (shown_ != shown) {
        shown_ = shown;
        emit shownChanged();
    }
}

QString DownloadsModel::content() const {
    if (unreadable_) {
        return QStringLiteral("locked");
    }
    // Only a read with no earlier entries shows as loading; a refresh keeps the old list on view
    // until apply() replaces it.
    if (loading_ && entries_.empty()) {
        return QStringLiteral("loading");
    }
    if (visible_.empty()) {
        return minAge_ ? QStringLiteral("nothingThatOld") : QStringLiteral("empty");
    }
    return QStringLiteral("list");
}

QString DownloadsModel::lockedText() const {
    const std::string folder = displayString(folder_).toStdString();
    switch (folderState_) {
    case DownloadsFolder::State::listed: return {};
    case DownloadsFolder::State::missing: return localizedText("There is no folder at %@.", {folder});
    case DownloadsFolder::State::denied:
        return localizedText("Dustmere may not read %@. Check its permissions, then refresh.", {folder});
    case DownloadsFolder::State::turnedOff:
        return localizedText("Your desktop's user folders name no Downloads folder.");
    }
    return {};
}

// --- Grouping, order and filter ---

void DownloadsModel::setGroupBy(DownloadGrouping::Key key) {
    // Grouping does not change which entries are visible, so the filter is not run again.
    if (groupBy_ != key) {
        groupBy_ = key;
        rebuildGroups();
        emit groupByChanged();
    }
}

void DownloadsModel::setSort(DownloadGrouping::Sort sort) {
    if (sort_ != sort) {
        sort_ = sort;
        rebuildGroups();
        emit sortChanged();
    }
}

void DownloadsModel::setMinAge(std::optional<int64_t> days) {
    if (minAge_ != days) {
        minAge_ = days;
        rebuildVisible();
        emit minAgeChanged();
        // The selection keeps paths the filter hides, but its text counts visible entries: with
        // five selected and two of them hidden, it now says three.
        emit selectionChanged();
        emit contentChanged();
    }
}

QString DownloadsModel::groupByValue() const { return QString::fromUtf8(DownloadGrouping::rawValue(groupBy_)); }

void DownloadsModel::setGroupByValue(const QString& raw) {
    // An unknown value is ignored: the grouping stays and no signal is sent.
    if (auto key = DownloadGrouping::keyFromRawValue(raw.toStdString())) {
        setGroupBy(*key);
    }
}

QString DownloadsModel::sortValue() const { return QString::fromUtf8(DownloadGrouping::rawValue(sort_)); }

void DownloadsModel::setSortValue(const QString& raw) {
    if (auto sort = DownloadGrouping::sortFromRawValue(raw.toStdString())) {
        setSort(*sort);
    }
}

QVariant DownloadsModel::minAgeValue() const {
    // No filter gives an invalid QVariant, which QML sees as undefined. The cast picks one
    // QVariant constructor on platforms where int64_t is a long.
    return minAge_ ? QVariant(static_cast<qlonglong>(*minAge_)) : QVariant();
}

void DownloadsModel::setMinAgeValue(const QVariant& days) {
    bool ok = false;
    const qlonglong value = days.toLongLong(&ok);
    // Whatever does not convert to a whole number removes the filter: 30 sets thirty days, while
    // undefined or "abc" sets none.
    setMinAge(days.isValid() && !days.isNull() && ok ? std::optional<int64_t>(value) : std::nullopt);
}

void DownloadsModel::rebuildVisible() {
    // The time is read once for the whole list. An entry that grows old enough later appears at
    // the next rebuild, not by itself.
    visible_ = DownloadGrouping::filterByMinimumAge(entries_, minAge_, now());
    rebuildGroups();
    emit visibleChanged();
}

void DownloadsModel::rebuildGroups() {
    groups_ = DownloadGrouping::group(visible_, groupBy_, sort_);
    // The rows keep pointers to these members and indices into the groups, so this call must
    // follow each assignment to `groups_`, or the indices would refer to the old groups.
    rows_->setGroups(&groups_, groupBy_, &selection_);
}

QString DownloadsModel::totalText() const {
    int64_t total = 0;
    for (const DownloadEntry& entry : visible_) {
        // Saturating, so that a huge sum stops at the limit instead of overflowing.
        total = saturatingAdd(total, entry.size);
    }
    return QString::fromStdString(ByteSize::string(total));
}

QString DownloadsModel::countText() const {
    return localizedText("%lld items · grouped by where they came from", {static_cast<int64_t>(visible_.size())});
}

// --- Selection ---

void DownloadsModel::setSelection(std::set<std::string> paths) {
    // Changes to the selection go through here, except the pruning in apply(), which sends its own
    // signal. An equal set is dropped, so repeated clicks cause no refresh.
    if (selection_ != paths) {
        selection_ = std::move(paths);
        rows_->selectionChanged();
        emit selectionChanged();
    }
}

std::vector<DownloadEntry> DownloadsModel::selectedEntries() const {
    std::vector<DownloadEntry> selected;
    // Walks `visible_`, so a selected entry that the age filter hides is left out of the count,
    // the total and the move.
    for (const DownloadEntry& entry : visible_) {
        if (selection_.contains(entry.url)) {
            selected.push_back(entry);
        }
    }
    return selected;
}

std::vector<DownloadEntry> DownloadsModel::entriesWithIDs(const std::set<std::string>& paths) const {
    std::vector<DownloadEntry> found;
    for (const DownloadEntry& entry : entries_) {
        if (paths.contains(entry.url)) {
            found.push_back(entry);
        }
    }
    return found;
}

QString DownloadsModel::selectionText() const {
    if (selection_.empty()) {
        return localizedText("Select items to clean up");
    }
    const std::vector<DownloadEntry> selected = selectedEntries();
    int64_t total = 0;
    for (const DownloadEntry& entry : selected) {
        total = saturatingAdd(total, entry.size);
    }
    return localizedText("%lld selected · %@", {static_cast<int64_t>(selected.size()), ByteSize::string(total)});
}

bool DownloadsModel::hasSelectedEntries() const {
    // Stops at the first match and copies no entries, unlike selectedEntries().
    return std::any_of(visible_.begin(), visible_.end(),
                       [&](const DownloadEntry& entry) { return selection_.contains(entry.url); });
}

bool DownloadsModel::canMoveToTrash() const { return hasSelectedEntries() && !(app_ && app_->isTrashRunning()); }

void DownloadsModel::clickRow(int row, int modifiers) {
    const auto& rows = rows_->list();
    // The row comes from QML and may be out of date after a rebuild, so it is checked before it is
    // used as an index.
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        return;
    }
    if (rows[row].item < 0) {
        // A header: its group's items.
        std::set<std::string> group;
        for (const DownloadEntry& entry : groups_[rows[row].group].items) {
            group.insert(entry.url);
        }
        // With Ctrl or Shift the group is added to the selection; a second such click does not
        // take it out again. A header never becomes the anchor.
        if (modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) {
            group.insert(selection_.begin(), selection_.end());
        }
        setSelection(std::move(group));
        return;
    }
    const std::string& path = rows_->entryAt(row)->url;
    // Shift without an anchor falls through to the plain or Ctrl click below, which sets one.
    if ((modifiers & Qt::ShiftModifier) && anchor_) {
        const int from = rows_->rowOf(*anchor_);
        std::set<std::string> run = (modifiers & Qt::ControlModifier) ? selection_ : std::set<std::string>{};
        // The anchor has no row when the filter hides it; the run is then just the clicked item.
        if (from >= 0) {
            // Works in both directions: with the anchor at row 5, a click on row 2 covers rows 2
            // to 5. Headers in between have no entry and are skipped. The anchor stays, so the
            // next Shift-click measures from the same item.
            for (int r = std::min(from, row); r <= std::max(from, row); ++r) {
                if (const DownloadEntry* entry = rows_->entryAt(r)) {
                    run.insert(entry->url);
                }
            }
        }
        run.insert(path);
        setSelection(std::move(run));
        return;
    }
    anchor_ = path;
    if (modifiers & Qt::ControlModifier) {
        std::set<std::string> toggled = selection_;
        // erase() returns how many it removed: 1 means the item was selected and is now out, 0
        // means it has to be added.
        if (!toggled.erase(path)) {
            toggled.insert(path);
        }
        setSelection(std::move(toggled));
        return;
    }
    setSelection({path});
}

void DownloadsModel::moveSelection(int step, bool extend) {
    const auto& rows = rows_->list();
    int row = anchor_ ? rows_->rowOf(*anchor_) : -1;
    if (row < 0) {
        // Starts just outside the list, so that the first step lands on its edge: in a list of six
        // rows, going up starts at 6 and tries row 5 first.
        row = step > 0 ? -1 : static_cast<int>(rows.size());
    }
    int next = row;
    // Moves at least once, then on past headers. Only the sign of `step` counts, so one call moves
    // by one item row.
    do {
        next += step > 0 ? 1 : -1;
    } while (next >= 0 && next < static_cast<int>(rows.size()) && rows[next].item < 0);
    const DownloadEntry* entry = rows_->entryAt(next);
    // Past either end there is no entry, and the selection and anchor stay as they were.
    if (!entry) {
        return;
    }
    if (extend) {
        std::set<std::string> grown = selection_;
        grown.insert(entry->url);
        setSelection(std::move(grown));
    } else {
        setSelection({entry->url});
    }
    // The anchor follows the keyboard, so the next move, or a Shift-click, starts from here.
    anchor_ = entry->url;
    emit currentRowChanged(next);
}

void DownloadsModel::selectAll() {
    std::set<std::string> all;
    for (const DownloadEntry& entry : visible_) {
        all.insert(entry.url);
    }
    // Replaces the selection, so paths hidden by the filter drop out of it.
    setSelection(std::move(all));
}

int DownloadsModel::currentRow() const { return anchor_ ? rows_->rowOf(*anchor_) : -1; }

// --- Actions ---

void DownloadsModel::previewFirst(const std::vector<DownloadEntry>& entries) {
    if (app_ && !entries.empty()) {
        app_->setQuickLookURL(entries.front().url);
    }
}

void DownloadsModel::openRow(int row) {
    if (const DownloadEntry* entry = rows_->entryAt(row)) {
        std::set<std::string> paths{entry->url};
        if (selection_.contains(entry->url)) {
            paths = selection_;
        }
        // entriesWithIDs() answers in listing order, so with A and B selected and A listed first,
        // opening B previews A.
        previewFirst(entriesWithIDs(paths));
    }
}

bool DownloadsModel::quickLookSelection() {
    const std::vector<DownloadEntry> selected = selectedEntries();
    if (selected.empty()) {
        return false;
    }
    previewFirst(selected);
    return true;
}

int DownloadsModel::prepareMenu(int row) {
    const DownloadEntry* entry = rows_->entryAt(row);
    if (!entry) {
        menuPaths_.clear();
        return 0;
    }
    if (!selection_.contains(entry->url)) {
        anchor_ = entry->url;
        setSelection({entry->url});
    }
    // A copy, so that the open menu keeps its items when the selection changes.
    menuPaths_ = selection_;
    return static_cast<int>(menuEntries().size());
}

// Looked up afresh for each action: an item that a newer read no longer lists is left out, while
// one that the filter hides is kept.
std::vector<DownloadEntry> DownloadsModel::menuEntries() const { return entriesWithIDs(menuPaths_); }

void DownloadsModel::quickLookMenuItem() { previewFirst(menuEntries()); }

void DownloadsModel::showMenuItemInFiles() {
    const std::vector<DownloadEntry> entries = menuEntries();
    if (entries.size() == 1 && services_.showInFiles) {
        services_.showInFiles(entries.front().url);
    }
}

void DownloadsModel::collectMenuItems() { collect(menuEntries()); }
void DownloadsModel::trashMenuItems() { trash(menuEntries()); }
void DownloadsModel::addSelectionToCollector() { collect(selectedEntries()); }
void DownloadsModel::moveSelectionToTrash() { trash(selectedEntries()); }

void DownloadsModel::collect(const std::vector<DownloadEntry>& entries) {
    if (!app_) {
        return;
    }
    for (const DownloadEntry& entry : entries) {
        app_->collectURL(entry.url, entry.size);
    }
}

void DownloadsModel::trash(const std::vector<DownloadEntry>& entries) {
    // Tested again here, because a move may have started after the menu or button was offered.
    if (!app_ || app_->isTrashRunning()) {
        return;
    }
    if (std::optional<TrashRequest> request = makeTrashRequest(entries)) {
        app_->requestTrash(std::move(*request));
    }
}

// Packs the entries with all that the move needs later, so that the request does not depend on
// this model's lists, which a new read may replace meanwhile.
std::optional<TrashRequest> DownloadsModel::makeTrashRequest(const std::vector<DownloadEntry>& entries) {
    if (entries.empty()) {
        return std::nullopt;
    }
    TrashRequest request;
    auto listed = std::make_shared<std::map<std::string, DownloadEntry>>();
    int64_t total = 0;
    for (const DownloadEntry& entry : entries) {
        // The move takes the listed item from the listed folder, whatever its content became.
        std::optional<ItemIdentity> place = entry.identity ? std::optional(entry.identity->placeOnly()) : std::nullopt;
        // A size below 1 is passed on as 0, so a negative size never reaches the item.
        request.items.emplace_back(entry.url, entry.size < 1 ? 0 : entry.size, place);
        // The precondition looks items up by the same normalized path, so both sides must
        // normalize alike.
        listed->emplace(normalizePath(entry.url), entry);
        total = saturatingAdd(total, entry.size);
    }
    request.customTitle =
        entries.size() == 1
            ? localizedText("Move “%@” to the Trash?", {displayString(entries.front().name()).toStdString()})
            : localizedText("Move %lld downloads to the Trash?", {static_cast<int64_t>(entries.size())});
    request.customMessage =
        localizedText("A download may be your only copy. You can put items back from the Trash until you empty it.");
    request.confirmLabel = localizedText("Move to Trash (%@)", {ByteSize::string(total)});
    // Copied out of the services, because the precondition runs on the move's worker and must not
    // reach into the model.
    const Recheck recheck = services_.recheck ? services_.recheck : Recheck(recheckOnDisk);
    request.precondition = [listed, recheck](const TrashItem& item) -> std::optional<std::string> {
        const auto found = listed->find(normalizePath(item.url));
        // Nothing lets the item move; a text is the reason why it stays.
        return found == listed->end() ? std::nullopt : recheck(found->second);
    };
    // The move may finish after the model is gone; the QPointer is then null and the report is
    // dropped.
    request.onFinish = [model = QPointer<DownloadsModel>(this)](const TrashReport& report) {
        if (model) {
            model->afterTrash(report);
        }
    };
    request.context = TrashContext::general;
    return request;
}

void DownloadsModel::afterTrash(const TrashReport& report) {
    std::set<std::string> kept = selection_;
    for (const std::string& moved : report.movedURLs()) {
        kept.erase(normalizePath(moved));
    }
    // Done before the read, so the moved items stop counting as selected at once, though they are
    // still listed until apply() runs. Items that did not move stay selected.
    setSelection(std::move(kept));
    load();
}

std::optional<std::string> DownloadsModel::recheckOnDisk(const DownloadEntry& listed) {
    ListedItemCheck::Listed shown{ListedItemCheck::Kind::file, listed.modified, std::nullopt};
    switch (listed.kind) {
    case DownloadEntry::Kind::file: break;
    case DownloadEntry::Kind::folder: shown.kind = ListedItemCheck::Kind::folder; break;
    case DownloadEntry::Kind::link: shown.kind = ListedItemCheck::Kind::link; break;
    }
    // A device or an inode number alone does not identify an item, so unless both are known the
    // check gets no identity to compare.
    if (listed.identity && listed.identity->item.device && listed.identity->item.inode) {
        shown.deviceAndInode = std::pair(*listed.identity->item.device, *listed.identity->item.inode);
    }
    // The items are the folder's own: the folder is opened, the item read in it.
    const ListedItemCheck::Result result = ListedItemCheck::check(parentPath(listed.url), listed.url, shown);
    // Every result other than `same` gives the one reason, whichever part of the check differed.
    if (result == ListedItemCheck::Result::same) {
        return std::nullopt;
    }
    return localizedText(changedReason).toStdString();
}

} // namespace dustmere::app
