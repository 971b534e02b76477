#pragma once

#include "core/NodeRef.h"
#include "map/MapDragOut.h"

#include "scan/FileNode.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace dustmere::app {

class AppModel;
class MapNavigator;

// The rows of the item list beside the map: what the map shows of the folder
// on screen, largest first. The rows are worked out once for each folder,
// tree version, list filter or smaller-items state (not on every redraw);
// what a row shows (its texts, symbol and colour) is read only for the rows
// the list asks for, so a folder of a hundred thousand items costs one pass
// over its child list.
//
// Rows, first rule that applies: the map's list filter when it belongs to
// this very folder; the folder's opened smaller items (virtual items left
// out); otherwise the folder's children. At most `rowLimit` rows are listed,
// the rest is counted in `moreText`.
class ItemListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dustmere::app::AppModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged)
    Q_PROPERTY(dustmere::app::MapNavigator* navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)
    Q_PROPERTY(dustmere::app::NodeRef folder READ folderRef WRITE setFolder NOTIFY folderChanged)
    Q_PROPERTY(int version READ version WRITE setVersion NOTIFY versionChanged)
    Q_PROPERTY(dustmere::app::NodeRef hiddenSpaceNode READ hiddenSpaceNode WRITE setHiddenSpaceNode NOTIFY
                   hiddenSpaceChanged)
    Q_PROPERTY(dustmere::app::NodeRef hiddenSpaceRoot READ hiddenSpaceRoot WRITE setHiddenSpaceRoot NOTIFY
                   hiddenSpaceChanged)
    Q_PROPERTY(int totalRows READ totalRows NOTIFY rowsChanged)
    Q_PROPERTY(bool isNarrowed READ isNarrowed NOTIFY rowsChanged)
    Q_PROPERTY(bool showsShowAll READ showsShowAll NOTIFY rowsChanged)
    Q_PROPERTY(QString headerText READ headerText NOTIFY rowsChanged)
    Q_PROPERTY(QString moreText READ moreText NOTIFY rowsChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY rowsChanged)

public:
    enum class Role {
        node = Qt::UserRole + 1,
        name,
        sizeText,
        percentText,
        fraction,
        symbol,
        color,
        hadError,
        showsBadge,
        url,
    };
    Q_ENUM(Role)

    static constexpr int rowLimit = 1000;

    explicit ItemListModel(QObject* parent = nullptr);

    AppModel* appModel() const { return model_; }
    void setAppModel(AppModel* model);
    MapNavigator* navigator() const { return navigator_; }
    void setNavigator(MapNavigator* navigator);
    FileNode::Ptr folder() const { return folder_.lock(); }
    NodeRef folderRef() const { return folder(); }
    void setFolder(const NodeRef& folder);
    int version() const { return version_; }
    void setVersion(int version);
    NodeRef hiddenSpaceNode() const { return hiddenNode_; }
    void setHiddenSpaceNode(const NodeRef& node);
    NodeRef hiddenSpaceRoot() const { return hiddenRoot_; }
    void setHiddenSpaceRoot(const NodeRef& node);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Every row, also those beyond the limit.
    const std::vector<FileNode::Ref>& rows() const { return rows_; }
    int totalRows() const { return static_cast<int>(rows_.size()); }
    bool isNarrowed() const { return narrowing_ != Narrowing::none; }
    bool showsShowAll() const { return narrowing_ == Narrowing::listFilter; }
    QString headerText() const;
    QString moreText() const;
    QString emptyText() const;

    // The row's node among all rows; none when the row is not there.
    Q_INVOKABLE dustmere::app::NodeRef nodeAt(int row) const;
    // The row of the node, -1 when it is no row (compared by identity).
    Q_INVOKABLE int rowOf(const dustmere::app::NodeRef& node) const;
    // The node if it is among the rows (the context menu's and the keys'
    // check), else none.
    Q_INVOKABLE dustmere::app::NodeRef listedNode(const dustmere::app::NodeRef& node) const;

    // "Show All": back to the folder (or its still open smaller items).
    Q_INVOKABLE void showAll();
    // Double-click or Return: a folder with children is entered, anything
    // else opens in Quick Look. Nothing for a node that is no row.
    Q_INVOKABLE void openItem(const dustmere::app::NodeRef& node);
    // Space: Quick Look of the selected row; false (the key travels on)
    // when nothing listed is selected.
    Q_INVOKABLE bool quickLook(const dustmere::app::NodeRef& selection);
    // A row dragged out of the window: it carries the item's file URL, to be
    // dropped into a file manager or the Collector.
    Q_INVOKABLE void dragOut(QQuickItem* source, const dustmere::app::NodeRef& node);

    // Runs the desktop's drag loop; tests look at what it is given.
    std::function<void(QQuickItem*, const MapDragOut&)> drag;

signals:
    void appModelChanged();
    void navigatorChanged();
    void folderChanged();
    void versionChanged();
    void hiddenSpaceChanged();
    void rowsChanged();

private:
    enum class Narrowing { none, listFilter, smallerItems };

    void rebuild();
    FileNode::Ref nodeOf(const NodeRef& node) const;

    QPointer<AppModel> model_;
    QPointer<MapNavigator> navigator_;
    FileNode::Weak folder_;
    int version_ = 0;
    NodeRef hiddenNode_;
    NodeRef hiddenRoot_;

    // The folder (and so its tree) and the nodes of a narrowed list are held
    // while they are listed; the rows point into them.
    FileNode::Ptr shown_;
    std::vector<FileNode::Ptr> held_;
    std::vector<FileNode::Ref> rows_;
    Narrowing narrowing_ = Narrowing::none;
};

} // namespace dustmere::app
