/*
 * Turns signals from the application model and its scan history into the rows and texts of one
 * screen. A changed comparison or deepest-only switch goes through reorder, which copies the two
 * change lists and then refreshes; the other followed signals go straight to refresh. There the
 * rows are rebuilt from those copies, and the State is computed afresh and announced if it
 * differs. Actions on a listed folder find its row again by URL, then call the application model
 * or a Services hook. No action writes the State itself.
 */
#include "history/ChangesModel.h"

#include "core/AppModel.h"
#include "core/PathUrl.h"
#include "core/TextTables.h"
#include "history/ScanHistoryModel.h"
#include "platform/FileManager.h"

#include "base/ByteSize.h"
#include "base/LocalizedFormat.h"
#include "base/Paths.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

namespace dustmere::app {
namespace {

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

QString sizeText(const std::optional<int64_t>& size) {
    // Absent and zero differ: a missing size gives the dash, while a size of 0 is formatted like
    // any other.
    return size ? text(ByteSize::string(*size)) : QStringLiteral("\u2014");
}

QString symbolOf(const FolderChange& change) {
    if (change.isNew()) {
        return QStringLiteral("folder.badge.plus");
    }
    if (change.isRemoved()) {
        return QStringLiteral("folder.badge.minus");
    }
    return QStringLiteral("folder.fill");
}

// Converts before taking the absolute value, because negating the smallest int64_t would overflow.
double magnitude(int64_t delta) { return std::fabs(static_cast<double>(delta)); }

// The enclosing folder opens when no file manager answers; never a file,
// and never what a link there points to.
void openEnclosingFolder(const std::string& path) {
    const std::string parent = parentPath(path);
    struct stat status {};
    if (::lstat(parent.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        QDesktopServices::openUrl(fileUrl(parent));
    }
}

} // namespace

ChangesModel::Services ChangesModel::Services::system() {
    return {
        .reveal =
            [](const std::string& path, QObject* context) {
                // The fallback captures the path by copy, so it does not depend on the caller's
                // string still existing when it runs.
                FileManager::showItems({fileUrl(path)}, context, [path] { openEnclosingFolder(path); });
            },
        .copyPath =
            [](const std::string& path) {
                // As text for anything that takes text, and as a file URL,
                // which keeps every byte of a name that is not valid UTF-8.
                auto* data = new QMimeData;
                data->setText(displayString(path));
                data->setUrls({fileUrl(path)});
                // The clipboard takes ownership of the QMimeData, so it is not deleted here.
                QGuiApplication::clipboard()->setMimeData(data);
            },
    };
}

ChangesModel::ChangesModel(QObject* parent)
    : QObject(parent), services_(Services::system()), grown_(new ChangeListModel(this)),
      shrunk_(new ChangeListModel(this)) {}

ChangesModel::~ChangesModel() = default;

void ChangesModel::setAppModel(AppModel* model) {
    if (app_ == model) {
        return;
    }
    // Cuts the links to the previous model and its history first; otherwise their signals would go
    // on driving this object after app_ points elsewhere.
    for (const QMetaObject::Connection& connection : connections_) {
        disconnect(connection);
    }
    connections_.clear();
    app_ = model;
    connectModels();
    reorder();
    refresh();
    emit appModelChanged();
}

ScanHistoryModel* ChangesModel::history() const {
    // Null without an application model, also after that model was destroyed, since app_ is a
    // QPointer. Callers have to check for it.
    return app_ ? qobject_cast<ScanHistoryModel*>(app_->history()) : nullptr;
}

void ChangesModel::connectModels() {
    if (!app_) {
        return;
    }
    // Keeps each connection handle so that setAppModel can cut exactly these links later.
    auto follow = [this](auto* sender, auto signal, void (ChangesModel::*slot)()) {
        connections_.push_back(connect(sender, signal, this, slot));
    };
    follow(app_.data(), &AppModel::phaseChanged, &ChangesModel::refresh);
    follow(app_.data(), &AppModel::resultChanged, &ChangesModel::refresh);
    follow(app_.data(), &AppModel::scanRootNameChanged, &ChangesModel::refresh);
    follow(app_.data(), &AppModel::collectorChanged, &ChangesModel::refresh);
    follow(app_.data(), &AppModel::treeVersionChanged, &ChangesModel::refresh);
    ScanHistoryModel* scans = history();
    if (!scans) {
        return;
    }
    follow(scans, &ScanHistoryModel::currentChanged, &ChangesModel::refresh);
    follow(scans, &ScanHistoryModel::previousChanged, &ChangesModel::refresh);
    follow(scans, &ScanHistoryModel::baselineChanged, &ChangesModel::refresh);
    follow(scans, &ScanHistoryModel::loadingChanged, &ChangesModel::refresh);
    follow(scans, &ScanHistoryModel::errorMessageChanged, &ChangesModel::refresh);
    // These two can change which folders are listed, so the lists are fetched again; the signals
    // above leave the lists alone and just redraw them.
    follow(scans, &ScanHistoryModel::comparisonChanged, &ChangesModel::reorder);
    follow(scans, &ScanHistoryModel::deepestOnlyChanged, &ChangesModel::reorder);
}

void ChangesModel::reorder() {
    grownChanges_.clear();
    shrunkChanges_.clear();
    // Without a comparison both lists stay empty, and the refresh below then clears both columns.
    if (ScanHistoryModel* scans = history(); scans && scans->comparison()) {
        grownChanges_ = scans->comparison()->grown(listLimit, scans->deepestOnly());
        shrunkChanges_ = scans->comparison()->shrunk(listLimit, scans->deepestOnly());
    }
    refresh();
}

void ChangesModel::refresh() {
    // Equal changes draw equal bars in either column.
    double scale = 1;
    // The front entry counts as the largest of its column, so scale becomes the larger of the two
    // fronts. With +20 MB grown and -50 MB shrunk it is 50 MB, which gives bars of 0.4 and 1.0.
    // Starting from 1 keeps the division in rowsOf away from zero.
    if (!grownChanges_.empty()) {
        scale = std::max(scale, magnitude(grownChanges_.front().delta()));
    }
    if (!shrunkChanges_.empty()) {
        scale = std::max(scale, magnitude(shrunkChanges_.front().delta()));
    }
    grown_->setRows(rowsOf(grownChanges_, scale));
    shrunk_->setRows(rowsOf(shrunkChanges_, scale));
    // Computed after both columns are set, so a handler of changed() already finds the new rows.
    // One signal serves all State properties, hence the comparison of the whole value.
    State state = stateNow();
    if (state != state_) {
        state_ = std::move(state);
        emit changed();
    }
}

ChangesModel::State ChangesModel::stateNow() const {
    State state;
    ScanHistoryModel* scans = history();
    // The default State stands for "nothing scanned": NoScan, no titles and a baseline index of
    // -1.
    if (!app_ || !scans) {
        return state;
    }
    const std::optional<ScanComparison>& comparison = scans->comparison();
    const QString rootName = app_->scanRootName();

    if (app_->phase() == AppModel::Phase::scanning) {
        state.content = Content::Scanning;
    } else if (!scans->current()) {
        state.content = Content::NoScan;
    } else if (scans->loading() && !comparison) {
        // Reached only without a comparison: one that is already there stays on screen while the
        // history loads.
        state.content = Content::Loading;
    } else if (!comparison) {
        state.content = Content::FirstScan;
    } else {
        state.content = Content::Comparison;
    }

    // Chosen apart from the content, so during a new scan the subtitle can still describe the
    // existing comparison.
    if (!scans->current()) {
        state.subtitle = localizedText("Compares folder sizes with your earlier scans of the same folder.");
    } else if (comparison) {
        state.subtitle = localizedText("Changes in “%@” since %@.", {rootName.toStdString(),
                                                                     mediumDateTimeText(comparison->older.date)});
    } else {
        state.subtitle = localizedText("Folder sizes from each scan are kept (the last 10 per folder) for comparison.");
    }

    for (size_t i = 0; i < scans->previous().size(); ++i) {
        const ScanHistoryEntry& entry = scans->previous()[i];
        state.baselineTitles.append(text(mediumDateTimeText(entry.date)));
        // The index is the position in previous(), which selectBaseline uses to find the entry
        // again. It stays -1 when no entry matches the baseline.
        if (scans->baselineID() == entry.url) {
            state.baselineIndex = static_cast<int>(i);
        }
    }
    state.showsHeatMap = comparison && app_->hasResult();
    state.showsRescan = app_->hasResult();
    state.firstScanTitle = localizedText("This is the first scan of “%@”", {rootName.toStdString()});
    if (state.content == Content::FirstScan) {
        state.errorMessage = scans->errorMessageText();
    }
    state.deepestOnly = scans->deepestOnly();

    if (comparison) {
        // An unnamed change made of the two totals, older first, reuses the delta and percent
        // texts of a folder row. Totals of 12 MB and then 32 MB read "+20 MB (+167%)".
        const FolderChange whole{"", comparison->older.totalSize, comparison->newer.totalSize};
        state.thenText = text(ByteSize::string(comparison->older.totalSize));
        state.nowText = text(ByteSize::string(comparison->newer.totalSize));
        state.changeText = text(whole.deltaText()) + QStringLiteral(" (") + text(whole.percentText()) +
                           QLatin1Char(')');
        // Growth of a single byte already counts as Grew; only a delta of exactly 0 is Unchanged.
        state.trend = whole.delta() >= 1 ? Trend::Grew : whole.delta() < 0 ? Trend::Shrank : Trend::Unchanged;
        state.exclusionsChanged = comparison->exclusionsChanged();
        state.depthNote = depthNoteText(*comparison);
    }
    return state;
}

std::vector<ChangeListModel::Row> ChangesModel::rowsOf(const std::vector<FolderChange>& changes,
                                                       double scale) const {
    std::vector<ChangeListModel::Row> rows;
    ScanHistoryModel* scans = history();
    // Row locations are resolved against the newer scan, so without a comparison the result is
    // empty even if changes is not.
    if (!app_ || !scans || !scans->comparison()) {
        return rows;
    }
    const ScanSummary& newer = scans->comparison()->newer;
    const QString rootName = app_->scanRootName();
    for (const FolderChange& change : changes) {
        ChangeListModel::Row row;
        row.change = change;
        // Turns the change's path within the scan into a full location, the key for the tree, the
        // Collector and rowAt.
        row.path = newer.url(change.path);
        row.name = displayString(change.name());
        const std::string parent = change.parentPath();
        // A folder directly under the scanned one has an empty parent path, so the scanned
        // folder's name stands in.
        row.location = localizedText("in %@", {parent.empty() ? rootName.toStdString()
                                                              : displayString(parent).toStdString()});
        row.symbol = symbolOf(change);
        row.deltaText = text(change.deltaText());
        row.sizesText = sizesText(change);
        row.fraction = std::min(1.0, magnitude(change.delta()) / scale);
        // The tree is asked afresh on each refresh and may hold no node there, for instance when
        // no result is loaded; the row is still listed, with showsInDiskMap false.
        const FileNode::Ptr node = folderAt(row.path);
        row.showsInDiskMap = node && node->isDirectory();
        // Depends on the Collector's contents, which is why collectorChanged leads to a refresh.
        row.canCollect = !change.isRemoved() && !app_->collector().contains(row.path);
        rows.push_back(std::move(row));
    }
    return rows;
}

QString ChangesModel::dateTimeText(TimePoint date, const std::string& timeZone) {
    return text(mediumDateTimeText(date, timeZone));
}

QString ChangesModel::depthNoteText(const ScanComparison& comparison) {
    QString note = localizedText(
        "Folders down to %lld levels deep; changes under %@ are left out. “New” folders may have been under %@ "
        "before.",
        {comparison.newer.maxDepth, ByteSize::string(comparison.minDelta),
         ByteSize::string(comparison.older.minFolderSize)});
    // A folder one scan lacks because the cap cut it is left out rather than
    // called new or gone; the note says so when the cap cut either scan.
    const std::optional<int64_t> cutOff = std::max(comparison.older.cutOffSize, comparison.newer.cutOffSize);
    // An empty optional orders below any value, so the maximum is empty only if neither scan was
    // cut. None and 5 MB give 5 MB; 3 MB and 5 MB also give 5 MB.
    if (cutOff) {
        note += QLatin1Char(' ') +
                localizedText("Each scan keeps only its %lld largest folders, so folders of %@ or less that one "
                              "scan lacks are left out.",
                              {int64_t(ScanSummary::defaultMaxFolders), ByteSize::string(*cutOff)});
    }
    return note;
}

QString ChangesModel::sizesText(const FolderChange& change) {
    return sizeText(change.oldSize) + QStringLiteral(" → ") + sizeText(change.newSize) + QStringLiteral(" · ") +
           text(change.percentText());
}

const ChangeListModel::Row* ChangesModel::rowAt(const QUrl& folder) const {
    // A URL that yields no local path matches no row.
    const std::optional<std::string> path = localPath(folder);
    if (!path) {
        return nullptr;
    }
    // The result points into a column's rows and is valid until that column is next set, so copy
    // what is needed before a call that may trigger a refresh.
    if (const ChangeListModel::Row* row = grown_->rowAt(*path)) {
        return row;
    }
    return shrunk_->rowAt(*path);
}

FileNode::Ptr ChangesModel::folderAt(const std::string& path) const {
    if (!app_ || !app_->result() || !app_->result()->root) {
        return nullptr;
    }
    return app_->result()->root->descendant(path);
}

void ChangesModel::showMapAt(FileNode::Ptr folder) {
    // Uses app_ unchecked: callers must have tested it.
    app_->setCurrent(std::move(folder));
    app_->setSection(AppModel::Section::diskMap);
    // After New Scan the result is kept behind the start screen: go back to it.
    app_->showResults();
}

void ChangesModel::scanHomeFolder() {
    if (app_) {
        app_->startScan(app_->home(), std::nullopt, false);
    }
}

void ChangesModel::chooseFolder() {
    if (app_) {
        app_->chooseFolder();
    }
}

void ChangesModel::rescan() {
    if (app_) {
        app_->rescan();
    }
}

void ChangesModel::showHeatMap() {
    // state_ dates from the last refresh, so the result is tested again before it is dereferenced.
    if (!state_.showsHeatMap || !app_ || !app_->result()) {
        return;
    }
    app_->setHeatEnabled(true);
    showMapAt(app_->result()->root);
}

void ChangesModel::selectBaseline(int index) {
    ScanHistoryModel* scans = history();
    // Negative values are refused before the cast, since -1, the "none" index, would become a huge
    // size_t.
    if (!scans || index < 0 || static_cast<size_t>(index) >= scans->previous().size()) {
        return;
    }
    scans->selectBaseline(scans->previous()[static_cast<size_t>(index)].url);
}

void ChangesModel::setDeepestOnly(bool on) {
    if (ScanHistoryModel* scans = history()) {
        // The switch shown on screen follows when the history emits deepestOnlyChanged, which runs
        // reorder.
        scans->setDeepestOnly(on);
    }
}

void ChangesModel::reveal(const QUrl& folder) {
    const ChangeListModel::Row* row = rowAt(folder);
    // A removed folder has nothing to show. The hook is tested because calling an empty
    // std::function throws.
    if (row && !row->change.isRemoved() && services_.reveal) {
        services_.reveal(row->path, this);
    }
}

void ChangesModel::showInDiskMap(const QUrl& folder) {
    const ChangeListModel::Row* row = rowAt(folder);
    if (!row || !app_) {
        return;
    }
    // Looks the folder up again instead of relying on the row's showsInDiskMap, because the node
    // itself is needed for the map.
    if (FileNode::Ptr node = folderAt(row->path); node && node->isDirectory()) {
        showMapAt(std::move(node));
    }
}

void ChangesModel::addToCollector(const QUrl& folder) {
    const ChangeListModel::Row* row = rowAt(folder);
    if (!row || !row->canCollect || !app_) {
        return;
    }
    const FileNode::Ptr node = folderAt(row->path);
    const std::string path = row->path; // the rows change as the Collector does
    // The size in the current tree is preferred; failing that, the newer scan's size is used, or 0
    // if it has none.
    const int64_t size = node ? node->size() : row->change.newSize.value_or(0);
    app_->collectURL(path, size);
}

void ChangesModel::copyPath(const QUrl& folder) {
    // Unlike reveal, this also works for a removed folder, whose path is still known.
    if (const ChangeListModel::Row* row = rowAt(folder); row && services_.copyPath) {
        services_.copyPath(row->path);
    }
}

} // namespace dustmere::app
