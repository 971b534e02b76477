#pragma once

#include "core/AppModel.h"
#include "core/NodeRef.h"

#include "scan/CloudItemState.h"
#include "scan/FileNode.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dustmere::app {

// The context menu of one item of the scan, on the map and in the item list:
// which entries it shows, in order, which of them are enabled, and what each
// does. The entries are worked out when the menu opens (refresh), from the
// state of that moment, and stay as they are while it is open. An ordinary
// item offers opening, revealing, a preview, collecting, moving to the Trash
// (with the reason when neither may be done), removing a downloaded cloud
// copy and copying its path; a fold of smaller items reveals its folder; the
// hidden-space item has a menu of its own.
//
// Every operation goes through AppModel or the desktop; the menu keeps nothing
// beyond its entries. Main thread only.
class NodeMenuModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dustmere::app::AppModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged)
    Q_PROPERTY(dustmere::app::NodeRef node READ node WRITE setNode NOTIFY nodeChanged)
    Q_PROPERTY(int count READ count NOTIFY entriesChanged)

public:
    enum class Kind { command, separator, note };
    Q_ENUM(Kind)

    enum class Command {
        none,
        open,
        reveal,
        quickLook,
        addToCollector,
        moveToTrash,
        removeDownload,
        copyPath,
        revealFolder,
        showHiddenSpaceDetails,
        showSystemData,
        thinSnapshots,
    };
    Q_ENUM(Command)

    struct Entry {
        Kind kind = Kind::command;
        Command command = Command::none;
        QString title;
        bool enabled = true;

        bool operator==(const Entry&) const = default;
    };

    // QML reads an entry as its title, whether it may be chosen, and whether
    // it is a divider or an explanation rather than a command.
    enum class Role { title = Qt::UserRole + 1, isEnabled, isSeparator, isNote };

    struct Services {
        // The user's home folder: protected locations and the folders a
        // cloud drive may keep are judged against it.
        std::string home;
        // An item's cloud state, read fresh; nothing when it cannot be read.
        std::function<std::optional<CloudItemState>(const std::string& path)> cloudState;
        // Shows the item selected in the file manager.
        std::function<void(const std::string& path)> reveal;
        // Asks the results screen for the sheet that explains hidden space.
        std::function<void()> showHiddenSpaceDetails;
        // Asks the System Data screen to offer thinning local snapshots; the
        // item is left out where there is none (empty).
        std::function<void()> thinSnapshots;

        // The user's home, the desktop's file manager and the shared
        // hidden-space model. Linux keeps no local snapshots to thin.
        static Services system(QObject* context);
    };

    explicit NodeMenuModel(QObject* parent = nullptr);
    NodeMenuModel(AppModel* model, Services services, QObject* parent = nullptr);

    AppModel* appModel() const { return model_; }
    void setAppModel(AppModel* model);
    const NodeRef& node() const { return node_; }
    void setNode(const NodeRef& node);
    int count() const { return static_cast<int>(entries_.size()); }
    const std::vector<Entry>& entries() const { return entries_; }

    // Works the entries out again for the node as things stand now.
    Q_INVOKABLE void refresh();
    // Runs the command of the entry at `row`, if it is an enabled command.
    Q_INVOKABLE void trigger(int row);
    void run(Command command);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void appModelChanged();
    void nodeChanged();
    void entriesChanged();

private:
    std::vector<Entry> entriesFor(const FileNode::Ptr& node) const;
    std::vector<Entry> ordinaryEntries(const FileNode::Ptr& node) const;
    std::vector<Entry> hiddenSpaceEntries() const;
    // A downloaded copy of a cloud item that may be removed, as far as the
    // place and the cloud state tell.
    bool hasRemovableDownload(const FileNode::Ptr& node) const;
    void copyPath(const std::string& path) const;

    QPointer<AppModel> model_;
    Services services_;
    NodeRef node_;
    std::vector<Entry> entries_;
};

} // namespace dustmere::app
