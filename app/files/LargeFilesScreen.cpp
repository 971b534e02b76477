/*
 * Presents the large files model as one comparable State value, with a table, three menus and an
 * export beside it. Signals from the two models and the exclusion store lead to refresh(), which
 * builds a new State and emits changed() only if it differs. User actions go the other way, into
 * the model's setters, and return as those signals. Menu entries carry integer tags that the
 * trigger methods turn back into commands. Two pairs depend on order: prepareRowMenu before
 * triggerRowEntry, and prepareExport before exportFile or saveExport.
 */
#include "files/LargeFilesScreen.h"

#include "core/AppModel.h"
#include "core/AppModelServices.h"
#include "core/ByteSizeText.h"
#include "core/DisplayTexts.h"
#include "core/ExclusionStore.h"
#include "core/PathUrl.h"
#include "core/SystemBeep.h"
#include "core/TextTables.h"
#include "core/TrashRequest.h"
#include "files/LargeFilesModel.h"
#include "platform/FileManager.h"
#include "results/FolderSizeExport.h"

#include "base/Paths.h"
#include "base/Saturating.h"
#include "files/LargeFileRecheck.h"
#include "files/ScanReport.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>

namespace dustmere::app {
namespace {

// Saved filters follow the presets in the Filters menu; their tags are apart.
constexpr int savedFilterTag = 1'000'000;

QString basisTitle(LargeFileAgeBasis basis) {
    switch (basis) {
    case LargeFileAgeBasis::modified: return localizedKitText(std::string_view("Modified")).toLower();
    case LargeFileAgeBasis::accessed: return localizedKitText(std::string_view("Accessed")).toLower();
    case LargeFileAgeBasis::lastUsed: return LargeFilesScreen::tr("used");
    }
    // Reached only by a value outside the enumeration, which gets an empty title.
    return {};
}

// The length is passed along, so a text that holds a zero byte is not cut off there.
QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

LargeFilesScreen::Services LargeFilesScreen::Services::system(QObject* context) {
    return Services{
        .reveal =
            [context = QPointer<QObject>(context)](const std::string& path) {
                // context is a QPointer, so once the object is gone a null pointer is passed here,
                // not a dangling one.
                FileManager::reveal(path, context, AppModelServices::openWithDesktop);
            },
        .beep = systemBeep,
        .clock = [] { return std::chrono::system_clock::now(); },
        .exclusions = nullptr,
        .files = FileSystemCalls::real(),
        .documentsFolder = [] { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); },
    };
}

// Starts with a null context, because a QPointer to this screen can be made only once its QObject
// base exists. The body runs after the delegated constructor and then binds reveal to the screen.
LargeFilesScreen::LargeFilesScreen(QObject* parent) : LargeFilesScreen(Services::system(nullptr), parent) {
    services_.reveal = Services::system(this).reveal;
}

LargeFilesScreen::LargeFilesScreen(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), table_(new LargeFilesTable(this)),
      filterMenu_(new MenuEntries(this)), deleteMenu_(new MenuEntries(this)), rowMenu_(new MenuEntries(this)) {
    // Services without a clock leave the table with the one it already has.
    if (services_.clock) {
        table_->setClock(services_.clock);
    }
    connect(exclusions(), &ExclusionStore::listChanged, this, &LargeFilesScreen::refresh);
    // Called with no model set yet, so the preset titles and the preset menu are there from the
    // start.
    refresh();
    refreshFilterMenus();
}

LargeFilesScreen::~LargeFilesScreen() {
    // The screen goes away: a running search stops and stores nothing.
    if (large_) {
        large_->setShown(false);
    }
}

void LargeFilesScreen::setServices(Services services) {
    // The constructor connected to this store, so it is kept: another one would be written to
    // without its changes being followed.
    services.exclusions = services_.exclusions;
    services_ = std::move(services);
    if (services_.clock) {
        table_->setClock(services_.clock);
    }
}

// Null stands for the shared store, as it does in LargeFilesModel. With both left at null, a
// folder excluded here is in the list the model searches with.
ExclusionStore* LargeFilesScreen::exclusions() const {
    return services_.exclusions ? services_.exclusions : &ExclusionStore::shared();
}

void LargeFilesScreen::setLarge(LargeFilesModel* large) {
    if (large_ == large) {
        return;
    }
    if (large_) {
        // Disconnected first, so that hiding the old model cannot call back into this screen.
        disconnect(large_, nullptr, this, nullptr);
        large_->setShown(false);
    }
    large_ = large;
    // stateNow() reads the rows from the table, so the table needs the new model before refresh()
    // runs below.
    table_->setLarge(large);
    if (large_) {
        for (auto signal : {&LargeFilesModel::filterChanged, &LargeFilesModel::kindsChanged,
                            &LargeFilesModel::visibleItemsChanged, &LargeFilesModel::loadingChanged,
                            &LargeFilesModel::selectionChanged}) {
            connect(large_, signal, this, &LargeFilesScreen::refresh);
        }
        connect(large_, &LargeFilesModel::savedFiltersChanged, this, &LargeFilesScreen::refreshFilterMenus);
        // Showing the model queues a search. It comes after the connections, so the loading state
        // and the result reach refresh().
        large_->setShown(true);
    }
    emit largeChanged();
    refresh();
    refreshFilterMenus();
}

void LargeFilesScreen::setAppModel(AppModel* model) {
    if (app_ == model) {
        return;
    }
    if (app_) {
        disconnect(app_, nullptr, this, nullptr);
    }
    app_ = model;
    if (app_) {
        // One signal for each thing stateNow() reads from the application model: phase, result,
        // root name and trash progress. A further reading there needs its signal here, or the
        // screen would show an old value.
        for (auto signal : {&AppModel::phaseChanged, &AppModel::resultChanged, &AppModel::scanRootNameChanged,
                            &AppModel::trashProgressChanged}) {
            connect(app_, signal, this, &LargeFilesScreen::refresh);
        }
    }
    emit appModelChanged();
    refresh();
}

// --- What the screen shows ---

QString LargeFilesScreen::ageTitle(std::optional<int64_t> days) {
    if (!days) {
        return tr("any time");
    }
    // Whole years are shown as years: 730 gives 2 years and 400 stays 400 days. Zero also divides
    // evenly by 365, so it is kept apart to read as 0 days.
    if (*days != 0 && *days % 365 == 0) {
        return localizedText("%lld years", {*days / 365});
    }
    return localizedText("%lld days", {*days});
}

QString LargeFilesScreen::kindsLabelOf(const std::set<LargeFileKindGroup>& kinds) {
    if (kinds.empty()) {
        return tr("All Kinds");
    }
    QStringList titles = kindGroupTitles(kinds);
    // Sorted by title, so the label does not follow the order of the enumeration. QString compares
    // by character code, not by the rules of a language.
    std::sort(titles.begin(), titles.end());
    return titles.join(QStringLiteral(", "));
}

QVariantList LargeFilesScreen::kindsChosen() const {
    QVariantList chosen;
    // Read from state_ instead of the model, so the list agrees with the last changed() signal.
    for (bool on : state_.kindsChosen) {
        chosen << on;
    }
    return chosen;
}

LargeFilesScreen::State LargeFilesScreen::stateNow() const {
    State state;
    const bool hasResult = app_ && app_->hasResult();
    // Scanning comes first, so a new scan hides the results of the one before while it runs.
    state.content = app_ && app_->phase() == AppModel::Phase::scanning ? Content::Scanning
                  : hasResult                                         ? Content::Results
                                                                      : Content::Empty;
    state.subtitle =
        hasResult ? localizedText("From the scan of “%@”. Select items to collect or move to the Trash.",
                                  {app_->scanRootName().toStdString()})
                  : tr("Big files you haven't touched in a while are often the easiest space to reclaim.");
    state.trashRunning = app_ && app_->isTrashRunning();

    // The title lists are built with or without a model and in the order of the presets. The index
    // of a title is therefore the index that chooseSize, chooseBasis, chooseAge and setKindChosen
    // expect.
    for (int64_t size : LargeFileQuery::sizePresets) {
        state.sizeTitles << byteSizeText(size);
    }
    for (LargeFileAgeBasis basis : allLargeFileAgeBases) {
        state.basisTitles << basisTitle(basis);
    }
    for (std::optional<int64_t> days : LargeFileQuery::agePresets) {
        state.ageTitles << ageTitle(days);
    }
    for (LargeFileKindGroup group : allLargeFileKindGroups) {
        state.kindTitles << localizedKitText(title(group));
    }
    if (!large_) {
        // Still one entry per kind group, so the list stays in step with kindTitles when there is
        // no model.
        state.kindsChosen.assign(allLargeFileKindGroups.size(), false);
        state.kindsLabel = kindsLabelOf({});
        return state;
    }
    // Gives the position of a value among the choices, or -1 if it is not one of them: with
    // choices 10, 50 and 100, 50 gives 1 and 70 gives -1. A saved filter can hold a size or age
    // that is no longer among the presets.
    const auto indexIn = [](const auto& choices, const auto& value) {
        const auto found = std::find(choices.begin(), choices.end(), value);
        return found == choices.end() ? -1 : int(found - choices.begin());
    };
    state.sizeIndex = indexIn(LargeFileQuery::sizePresets, large_->minSize());
    state.basisIndex = indexIn(allLargeFileAgeBases, large_->basis());
    state.ageIndex = indexIn(LargeFileQuery::agePresets, large_->minAgeDays());
    // With no age limit the choice of basis is switched off, though basisIndex still reports the
    // one that is set.
    state.basisEnabled = large_->minAgeDays().has_value();
    for (LargeFileKindGroup group : allLargeFileKindGroups) {
        state.kindsChosen.push_back(large_->kinds().contains(group));
    }
    state.kindsLabel = kindsLabelOf(large_->kinds());
    state.packagesAsItems = large_->packagesAsItems();
    state.loading = large_->loading();

    const std::vector<LargeFileItem>& shown = table_->shownItems();
    state.hasRows = !shown.empty();
    // The count comes from the table and the bytes from the model, so the two agree only while the
    // table shows the model's visible items.
    state.countText = localizedText("%lld items · %@", {int64_t(shown.size()), byteSizeText(large_->visibleBytes()).toStdString()});
    if (!large_->selection().empty()) {
        int64_t selectedBytes = 0;
        for (const LargeFileItem& item : shown) {
            if (large_->selection().contains(item.url)) {
                selectedBytes = saturatingAdd(selectedBytes, item.size);
            }
        }
        state.selectionText = localizedText("Selected: %lld · %@", {int64_t(large_->selection().size()),
                                                                    byteSizeText(selectedBytes).toStdString()});
    }
    return state;
}

void LargeFilesScreen::refresh() {
    State state = stateNow();
    // One change can arrive through several signals, such as filterChanged and then
    // loadingChanged. Comparing the whole State keeps a repeat without effect from being
    // announced.
    if (state != state_) {
        // Stored before the signal, so that slots read the new state.
        state_ = std::move(state);
        emit changed();
    }
}

void LargeFilesScreen::refreshFilterMenus() {
    std::vector<MenuEntries::Entry> entries{MenuEntries::Entry::heading(tr("Presets"))};
    const std::vector<SavedLargeFileFilter>& presets = SavedLargeFileFilter::presets();
    for (size_t i = 0; i < presets.size(); ++i) {
        // The tag of a preset is its index, which applyPreset takes as it is.
        entries.push_back(MenuEntries::Entry::command(localizedKitText(presets[i].name), int(i)));
    }
    std::vector<MenuEntries::Entry> deletions;
    // Without saved filters the menu ends after the presets, and the delete menu is left empty.
    if (large_ && !large_->savedFilters().empty()) {
        entries.push_back(MenuEntries::Entry::separator());
        entries.push_back(MenuEntries::Entry::heading(tr("Saved")));
        const std::vector<SavedLargeFileFilter>& saved = large_->savedFilters();
        // Each saved filter goes into both menus. The third one (i = 2) is tagged 1'000'002 in the
        // Filters menu, to keep it apart from preset 2, and plain 2 in the delete menu, which has
        // no presets.
        for (size_t i = 0; i < saved.size(); ++i) {
            // The name as stored, never looked up in a table.
            entries.push_back(MenuEntries::Entry::command(fromUtf8(saved[i].name), savedFilterTag + int(i)));
            deletions.push_back(MenuEntries::Entry::command(fromUtf8(saved[i].name), int(i)));
        }
    }
    filterMenu_->setEntries(std::move(entries));
    deleteMenu_->setEntries(std::move(deletions));
}

// --- The header and the empty state ---

void LargeFilesScreen::scanHomeFolder() {
    if (app_) {
        app_->startScan(app_->home(), std::nullopt, false);
    }
}

void LargeFilesScreen::chooseFolder() {
    if (app_) {
        app_->chooseFolder();
    }
}

void LargeFilesScreen::rescan() {
    if (app_) {
        app_->rescan();
    }
}

// --- The filter bar ---

void LargeFilesScreen::chooseSize(int index) {
    // The index counts in sizeTitles. The -1 that stands for a size outside the presets is
    // ignored, as is one past the end.
    if (large_ && index >= 0 && size_t(index) < LargeFileQuery::sizePresets.size()) {
        large_->setMinSize(LargeFileQuery::sizePresets[size_t(index)]);
    }
}

void LargeFilesScreen::chooseBasis(int index) {
    if (large_ && index >= 0 && size_t(index) < allLargeFileAgeBases.size()) {
        large_->setBasis(allLargeFileAgeBases[size_t(index)]);
    }
}

void LargeFilesScreen::chooseAge(int index) {
    if (large_ && index >= 0 && size_t(index) < LargeFileQuery::agePresets.size()) {
        large_->setMinAgeDays(LargeFileQuery::agePresets[size_t(index)]);
    }
}

void LargeFilesScreen::setPackagesAsItems(bool on) {
    if (large_) {
        large_->setPackagesAsItems(on);
    }
}

void LargeFilesScreen::showAllKinds() {
    if (large_) {
        large_->setKinds({});
    }
}

void LargeFilesScreen::setKindChosen(int index, bool chosen) {
    if (!large_ || index < 0 || size_t(index) >= allLargeFileKindGroups.size()) {
        return;
    }
    // Works on a copy and hands it back through setKinds, which compares it with the current set
    // and signals only a real change.
    std::set<LargeFileKindGroup> kinds = large_->kinds();
    const LargeFileKindGroup group = allLargeFileKindGroups[size_t(index)];
    if (chosen) {
        kinds.insert(group);
    } else {
        // Removing the last group leaves an empty set, which shows every kind, not none.
        kinds.erase(group);
    }
    large_->setKinds(std::move(kinds));
}

// --- The action bar ---

void LargeFilesScreen::selectAll() { table_->selectAll(); }

void LargeFilesScreen::addSelectionToCollector() {
    if (large_ && !large_->selection().empty()) {
        // Rows hidden by the kinds may be selected too, so only the visible part of the selection
        // is passed on.
        addToCollector(large_->selectedVisibleItems());
    }
}

void LargeFilesScreen::moveSelectionToTrash() {
    // If the selected rows are all hidden, the list passed on is empty and moveToTrash returns
    // without a request.
    if (large_ && canMoveToTrash()) {
        moveToTrash(large_->selectedVisibleItems());
    }
}

// --- The Filters menu ---

void LargeFilesScreen::triggerFilterEntry(int row) {
    // A row that yields no command tag does nothing.
    const std::optional<int> tag = filterMenu_->commandTag(row);
    if (!large_ || !tag) {
        return;
    }
    // Tag 1'000'002 becomes saved filter 2, and tag 2 is preset 2. The model checks the index
    // against its list in both cases.
    if (*tag >= savedFilterTag) {
        large_->applySavedFilter(*tag - savedFilterTag);
    } else {
        large_->applyPreset(*tag);
    }
}

void LargeFilesScreen::deleteSavedFilter(int row) {
    const std::optional<int> tag = deleteMenu_->commandTag(row);
    if (large_ && tag && size_t(*tag) < large_->savedFilters().size()) {
        // The tag is an index into the saved filters, while the model deletes by id. Converting
        // the id makes a string of its own, which stays valid while the filter that held it is
        // erased.
        large_->deleteSavedFilter(fromUtf8(large_->savedFilters()[size_t(*tag)].id));
    }
}

void LargeFilesScreen::saveCurrentFilter(const QString& name) {
    if (large_) {
        large_->saveCurrentFilter(name);
    }
}

// --- The table's keys and row menu ---

bool LargeFilesScreen::quickLookSelection() {
    if (!app_ || !large_) {
        return false;
    }
    // Goes by the table's rows, because the selection is a set ordered by path: of several
    // selected rows the topmost is previewed. If no selected row is shown, the result is false.
    for (const LargeFileItem& item : table_->shownItems()) {
        if (large_->selection().contains(item.url)) {
            app_->setQuickLookURL(item.url);
            return true;
        }
    }
    return false;
}

void LargeFilesScreen::openRow(int row) {
    // Previews the given row whether or not it is selected, and leaves the selection alone.
    if (const LargeFileItem* item = table_->itemAt(row); item && app_) {
        app_->setQuickLookURL(item->url);
    }
}

void LargeFilesScreen::openSelection() { quickLookSelection(); }

std::vector<LargeFileItem> LargeFilesScreen::listedItems(const std::set<std::string>& paths) const {
    std::vector<LargeFileItem> items;
    // Walking the rows instead of the paths gives the items in table order and drops paths that
    // are not shown.
    for (const LargeFileItem& item : table_->shownItems()) {
        if (paths.contains(item.url)) {
            items.push_back(item);
        }
    }
    return items;
}

bool LargeFilesScreen::prepareRowMenu(int row) {
    // Cleared first, so that a click where there is no item cannot leave the items of an earlier
    // menu to act on.
    rowMenuItems_.clear();
    if (const LargeFileItem* clicked = table_->itemAt(row); clicked && large_) {
        // A selected row stands for the whole selection, as far as it is
        // shown: rows the kinds hide are not acted on unseen.
        rowMenuItems_ = large_->selection().contains(clicked->url) ? listedItems(large_->selection())
                                                                   : std::vector<LargeFileItem>{*clicked};
    }
    using Entry = MenuEntries::Entry;
    std::vector<Entry> entries;
    // Reveal and Quick Look act on the first item alone, so they are offered for a single item
    // only.
    if (rowMenuItems_.size() == 1) {
        entries.push_back(Entry::command(tr("Reveal in Files"), int(RowCommand::reveal)));
        entries.push_back(Entry::command(tr("Quick Look"), int(RowCommand::quickLook)));
        entries.push_back(Entry::separator());
    }
    if (!rowMenuItems_.empty()) {
        entries.push_back(Entry::command(tr("Add to Collector"), int(RowCommand::addToCollector)));
        entries.push_back(Entry::command(tr("Move to Trash…"), int(RowCommand::moveToTrash)));
    }
    // The whole disk is never an exclusion: a file at its top offers none.
    if (rowMenuItems_.size() == 1 && parentPath(rowMenuItems_.front().url) != "/") {
        const std::string folder = rowMenuItems_.front().folderPath();
        entries.push_back(Entry::separator());
        // The label shows just the last part of the folder's path; the command itself excludes the
        // full path.
        entries.push_back(Entry::command(
            localizedText("Exclude “%@” Folder", {displayString(lastPathComponent(folder)).toStdString()}),
            int(RowCommand::excludeFolder)));
    }
    rowMenu_->setEntries(std::move(entries));
    // False means that there is nothing to offer at this row.
    return rowMenu_->count() > 0;
}

void LargeFilesScreen::triggerRowEntry(int row) {
    const std::optional<int> tag = rowMenu_->commandTag(row);
    if (!tag || rowMenuItems_.empty()) {
        return;
    }
    // A copy, because the commands below emit signals, and a slot that prepares the menu again
    // would replace rowMenuItems_ while they still read it.
    const std::vector<LargeFileItem> items = rowMenuItems_;
    // The cast relies on prepareRowMenu, which tags this menu's entries with RowCommand values
    // only.
    switch (RowCommand(*tag)) {
    case RowCommand::reveal:
        if (services_.reveal) {
            services_.reveal(items.front().url);
        }
        break;
    case RowCommand::quickLook:
        if (app_) {
            app_->setQuickLookURL(items.front().url);
        }
        break;
    case RowCommand::addToCollector: addToCollector(items); break;
    case RowCommand::moveToTrash: moveToTrash(items); break;
    case RowCommand::excludeFolder: excludeFolderOf(items.front()); break;
    }
}

// --- Operations on listed files ---

void LargeFilesScreen::addToCollector(const std::vector<LargeFileItem>& items) {
    if (app_) {
        for (const LargeFileItem& item : items) {
            app_->collectURL(item.url, item.size);
        }
    }
    if (large_) {
        // Clears the whole selection, also when the row menu added a single row that was not
        // selected.
        large_->setSelection({});
    }
}

void LargeFilesScreen::moveToTrash(const std::vector<LargeFileItem>& items) {
    if (items.empty() || !app_) {
        return;
    }
    // Without a scan result the recheck gets an empty root path.
    const std::string scanRoot = app_->result() ? app_->result()->root->url() : std::string();
    const LargeFileRecheck recheck(scanRoot, items, services_.files);
    TrashRequest request;
    for (const LargeFileItem& item : items) {
        // Sizes below 1 are passed as 0: -1 becomes 0, while 1 stays 1.
        request.items.emplace_back(item.url, item.size < 1 ? 0 : item.size);
    }
    // The request is moved away and its precondition can run after this method has returned, so
    // the lambda holds its own copy of the recheck. It looks an item up by its path.
    request.precondition = [recheck](const TrashItem& item) { return recheck.reason(item.url); };
    app_->requestTrash(std::move(request));
}

// No row is removed here. The table changes once the store's listChanged has made the model search
// again.
void LargeFilesScreen::excludeFolderOf(const LargeFileItem& item) { exclusions()->addFolders({item.folderPath()}); }

// --- Exports ---

bool LargeFilesScreen::prepareExport(ExportFormat format) {
    if (!large_ || table_->shownItems().empty()) {
        // Drops an export prepared earlier, so that exportFile() cannot offer its name after this
        // failure.
        cancelExport();
        return false;
    }
    // Read once, so every age in the export counts from the same moment.
    const TimePoint now = services_.clock ? services_.clock() : std::chrono::system_clock::now();
    const QString name = tr("Large & Old Files");
    if (format == ExportFormat::Csv) {
        // The text is made now from the rows as shown. A search that ends before saveExport() does
        // not change what is written.
        exportText_ = ScanReport::largeFilesCSV(table_->shownItems(), now);
        exportName_ = name + QStringLiteral(".csv");
    } else {
        const QString title =
            localizedText("Large & Old Files — %@", {app_ ? app_->scanRootName().toStdString() : std::string()});
        exportText_ = ScanReport::textSummary(table_->shownItems(), title.toStdString(), now);
        exportName_ = name + QStringLiteral(".txt");
    }
    // Set before the signal, since exportFilters() and exportSuffix() choose by it.
    exportFormat_ = format;
    emit exportChanged();
    return true;
}

QUrl LargeFilesScreen::exportFile() const {
    // An empty name means that no export is prepared.
    if (exportName_.isEmpty()) {
        return {};
    }
    const QString folder = services_.documentsFolder ? services_.documentsFolder() : QString();
    return QUrl::fromLocalFile(QDir(folder).filePath(exportName_));
}

QStringList LargeFilesScreen::exportFilters() const {
    return {exportFormat_ == ExportFormat::Csv ? tr("CSV files (*.csv)") : tr("Text files (*.txt)")};
}

QString LargeFilesScreen::exportSuffix() const {
    return exportFormat_ == ExportFormat::Csv ? QStringLiteral("csv") : QStringLiteral("txt");
}

bool LargeFilesScreen::saveExport(const QUrl& file) {
    const std::optional<std::string> path = localPath(file);
    // The tests run in this order, so nothing is written without a prepared export and a usable
    // local path. The result of writeText counts as a failure when it is true, hence the negation.
    const bool written =
        !exportName_.isEmpty() && path && !path->empty() && !FolderSizeExport::writeText(*path, exportText_);
    if (!written && services_.beep) {
        services_.beep();
    }
    // The text is dropped after a failure too, so another attempt has to begin with
    // prepareExport().
    cancelExport();
    return written;
}

void LargeFilesScreen::cancelExport() {
    // Can be called at any time: with nothing prepared it emits no signal. exportFormat_ keeps its
    // last value.
    if (!exportName_.isEmpty() || !exportText_.empty()) {
        exportText_.clear();
        exportName_.clear();
        emit exportChanged();
    }
}

} // namespace dustmere::app
