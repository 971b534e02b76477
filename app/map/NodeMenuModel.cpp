/*
 * Builds the rows of a context menu for one scan item and carries out the row that is chosen.
 * refresh() turns the current node and the state of the app model into a list of entries, which
 * the list-model methods serve to QML by role. trigger() maps a row back to its command and passes
 * it to run(), which looks the node up again and calls the app model or one of the service
 * callbacks. Setting the node or the model does not rebuild the entries, so refresh() has to
 * follow before the menu is shown.
 */
#include "map/NodeMenuModel.h"

#include "core/AppModel.h"
#include "core/AppModelServices.h"
#include "core/NodeItem.h"
#include "core/PathUrl.h"
#include "core/TextTables.h"
#include "platform/FileManager.h"
#include "storage/HiddenSpaceModel.h"

#include "base/Paths.h"
#include "base/UserDirectories.h"
#include "map/MapRefusal.h"
#include "safety/CleanupSafety.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace dustmere::app {
namespace {

using Entry = NodeMenuModel::Entry;
using Kind = NodeMenuModel::Kind;
using Command = NodeMenuModel::Command;

Entry command(Command which, const QString& title, bool enabled = true) {
    return Entry{Kind::command, which, title, enabled};
}

Entry separator() { return Entry{Kind::separator, Command::none, QString(), false}; }

Entry note(const QString& text) { return Entry{Kind::note, Command::none, text, false}; }

} // namespace

NodeMenuModel::Services NodeMenuModel::Services::system(QObject* context) {
    return Services{
        .home = homeDirectory(),
        .cloudState = CloudItemState::read,
        .reveal =
            [context = QPointer<QObject>(context)](const std::string& path) {
                // The context is held weakly: once it is destroyed, a late call does nothing
                // instead of using a dangling pointer.
                if (context) {
                    FileManager::reveal(path, context, AppModelServices::openWithDesktop);
                }
            },
        .showHiddenSpaceDetails = [] { HiddenSpaceModel::shared().setShowsSheet(true); },
        .thinSnapshots = {},
    };
}

NodeMenuModel::NodeMenuModel(QObject* parent) : QAbstractListModel(parent), services_(Services::system(this)) {}

NodeMenuModel::NodeMenuModel(AppModel* model, Services services, QObject* parent)
    : QAbstractListModel(parent), model_(model), services_(std::move(services)) {}

void NodeMenuModel::setAppModel(AppModel* model) {
    if (model_ != model) {
        model_ = model;
        emit appModelChanged();
    }
}

void NodeMenuModel::setNode(const NodeRef& node) {
    const bool changed = !(node_ == node);
    node_ = node;
    // The comparison is made before the assignment, since afterwards the two would be equal. The
    // entries still describe the previous node until refresh() runs.
    if (changed) {
        emit nodeChanged();
    }
}

// --- Entries ---

void NodeMenuModel::refresh() {
    std::vector<Entry> entries = entriesFor(node_.node());
    // An equal list causes no reset, so views keep their rows and entriesChanged stays silent.
    if (entries == entries_) {
        return;
    }
    // The list may be replaced only between the begin and end calls, which tell attached views to
    // drop what they know of the old rows. The count is announced after that, when it is already
    // the new one.
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
    emit entriesChanged();
}

std::vector<Entry> NodeMenuModel::entriesFor(const FileNode::Ptr& node) const {
    // The app model is held by a QPointer, which turns null when the model is destroyed; the menu
    // is then empty, as it is for a node without a location.
    if (!hasLocation(node) || !model_) {
        return {};
    }
    if (node->isVirtual()) {
        return hiddenSpaceEntries();
    }
    if (node->isAggregate()) {
        if (!node->parent()) {
            return {};
        }
        return {command(Command::revealFolder, tr("Reveal Folder in Files"))};
    }
    return ordinaryEntries(node);
}

std::vector<Entry> NodeMenuModel::ordinaryEntries(const FileNode::Ptr& node) const {
    std::vector<Entry> entries;
    // An empty folder gets no Open entry, as there would be nothing to show inside it.
    if (node->isDirectory() && !node->children().empty()) {
        entries.push_back(command(Command::open, tr("Open")));
    }
    entries.push_back(command(Command::reveal, tr("Reveal in Files")));
    entries.push_back(command(Command::quickLook, tr("Quick Look")));
    // The explanation of an item needs an on-device language model, which
    // this system does not have: its entry is left out, as where the model is
    // unavailable.
    entries.push_back(separator());

    const std::optional<QString> refusal = model_->collectRefusal(node);
    const std::string path = node->url();
    // The home folder is captured by reference, which holds because the predicate is used only
    // within this call.
    const auto isProtected = [&home = services_.home](const std::string& item) {
        return CleanupSafety::isProtected(item, home);
    };
    // Collecting has more conditions than trashing. For an item already in the collector and
    // without a refusal, Add to Collector is disabled while Move to Trash stays enabled, and no
    // note explains it.
    const bool collectable =
        !refusal && !model_->collector().contains(path) && !mapRefusal(node.get(), isProtected);
    entries.push_back(command(Command::addToCollector, tr("Add to Collector"), collectable));
    entries.push_back(command(Command::moveToTrash, tr("Move to Trash…"), !refusal));
    // The scan root says nothing: its two entries are simply disabled.
    if (refusal && node->parent()) {
        entries.push_back(note(*refusal));
    }
    if (hasRemovableDownload(node)) {
        // While the Trash is busy the entry stays visible but disabled, so it is hidden only when
        // there is no download to remove.
        entries.push_back(command(Command::removeDownload, tr("Remove Download"), !model_->isTrashBusy()));
    }
    entries.push_back(separator());
    entries.push_back(command(Command::copyPath, tr("Copy Path")));
    return entries;
}

std::vector<Entry> NodeMenuModel::hiddenSpaceEntries() const {
    std::vector<Entry> entries{
        command(Command::showHiddenSpaceDetails, tr("Show Details…")),
        separator(),
        command(Command::showSystemData, tr("Show System Data")),
    };
    // The callback that Services::system() leaves empty decides the length: three rows without it,
    // four with it.
    if (services_.thinSnapshots) {
        entries.push_back(command(Command::thinSnapshots, tr("Thin Snapshots…")));
    }
    return entries;
}

bool NodeMenuModel::hasRemovableDownload(const FileNode::Ptr& node) const {
    const std::string path = normalizePath(node->url());
    const std::string& home = services_.home;
    // The location is tested first, so the cloud state is read only for items in a place that may
    // be synced, not for each item whose menu opens.
    const bool mayBeInCloud = isInCloudDrive(path, home) || isStrictlyInside(path, appendingPathComponent(home, "Desktop")) ||
                              isStrictlyInside(path, appendingPathComponent(home, "Documents"));
    if (!mayBeInCloud || !services_.cloudState) {
        return false;
    }
    const std::optional<CloudItemState> state = services_.cloudState(path);
    // An unreadable state counts as no download, and a cloud item that is not downloaded has no
    // local copy to remove.
    return state && state->isUbiquitous && state->isDownloaded;
}

// --- Commands ---

void NodeMenuModel::trigger(int row) {
    if (row < 0 || row >= count()) {
        return;
    }
    const Entry& entry = entries_[static_cast<size_t>(row)];
    // Rows count separators and notes too. A plain file without refusal or download has seven: row
    // 2 is a separator and does nothing, row 6 copies the path. For a folder with children, Open
    // comes first and moves each of these down by one.
    if (entry.kind == Kind::command && entry.enabled) {
        run(entry.command);
    }
}

void NodeMenuModel::run(Command which) {
    // The node is fetched again because it may have gone since the entries were built. The enabled
    // flag is tested in trigger(), not here, so code that calls run() directly has to decide for
    // itself whether the command applies.
    const FileNode::Ptr node = node_.node();
    if (!hasLocation(node) || !model_) {
        return;
    }
    const std::string path = node->url();
    switch (which) {
    case Command::none: break;
    case Command::open:
        if (node->isDirectory()) {
            model_->setCurrent(node);
        }
        break;
    case Command::reveal:
        if (services_.reveal) {
            services_.reveal(path);
        }
        break;
    case Command::quickLook: model_->setQuickLookURL(path); break;
    case Command::addToCollector: model_->collectNode(node); break;
    case Command::moveToTrash: model_->requestTrashForNode({node}); break;
    case Command::removeDownload: model_->removeDownloads({path}); break;
    case Command::copyPath: copyPath(path); break;
    case Command::revealFolder:
        // An aggregate stands for several items, so its parent folder is revealed instead; without
        // a parent nothing happens.
        if (const FileNode::Ptr folder = node->parent(); folder && services_.reveal) {
            services_.reveal(folder->url());
        }
        break;
    case Command::showHiddenSpaceDetails:
        if (services_.showHiddenSpaceDetails) {
            services_.showHiddenSpaceDetails();
        }
        break;
    case Command::showSystemData: model_->setSection(AppModel::Section::systemData); break;
    case Command::thinSnapshots:
        // The section changes only when there is a callback to call, and after it has been called.
        if (services_.thinSnapshots) {
            services_.thinSnapshots();
            model_->setSection(AppModel::Section::systemData);
        }
        break;
    }
}

void NodeMenuModel::copyPath(const std::string& path) const {
    // The text is for reading (a name that is not UTF-8 shows replacement
    // characters); the URL keeps every byte for programs that take files.
    auto data = std::make_unique<QMimeData>();
    data->setText(displayString(path));
    data->setUrls({fileUrl(path)});
    // The clipboard takes ownership of the data, hence the release; keeping the pointer would
    // delete it twice.
    QGuiApplication::clipboard()->setMimeData(data.release());
}

// --- List model ---

int NodeMenuModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant NodeMenuModel::data(const QModelIndex& index, int role) const {
    // A valid index never has a negative row, so only the upper bound needs a test. It catches an
    // index kept from a longer list.
    if (!index.isValid() || index.row() >= count()) {
        return {};
    }
    const Entry& entry = entries_[static_cast<size_t>(index.row())];
    switch (static_cast<Role>(role)) {
    case Role::title: return entry.title;
    case Role::isEnabled: return entry.enabled;
    case Role::isSeparator: return entry.kind == Kind::separator;
    case Role::isNote: return entry.kind == Kind::note;
    }
    // Roles outside the enum, such as Qt::DisplayRole, match no case and end here with an invalid
    // variant.
    return {};
}

// QML delegates bind to these names, so renaming one here means renaming it there as well.
QHash<int, QByteArray> NodeMenuModel::roleNames() const {
    return {
        {int(Role::title), "title"},
        {int(Role::isEnabled), "isEnabled"},
        {int(Role::isSeparator), "isSeparator"},
        {int(Role::isNote), "isNote"},
    };
}

} // namespace dustmere::app
