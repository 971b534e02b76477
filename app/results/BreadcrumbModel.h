#pragma once

#include "core/NodeRef.h"

#include "scan/FileNode.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace dustmere::app {

class AppModel;
class MapNavigator;

// The crumbs of the path above the map: one for every folder from the top of
// the tree down to the folder on screen and, while that folder's smaller
// items are open on the map, one more for them. The active crumb (the folder
// itself, smaller items closed) carries its size; the smaller-items crumb
// their count and total. Clicking a crumb goes up to its folder, or closes
// the smaller items when it is the folder's own crumb.
class BreadcrumbModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dustmere::app::AppModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged)
    Q_PROPERTY(dustmere::app::MapNavigator* navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)
    Q_PROPERTY(dustmere::app::NodeRef folder READ folderRef WRITE setFolder NOTIFY folderChanged)
    Q_PROPERTY(dustmere::app::NodeRef hiddenSpaceNode READ hiddenSpaceNode WRITE setHiddenSpaceNode NOTIFY
                   hiddenSpaceChanged)
    Q_PROPERTY(dustmere::app::NodeRef hiddenSpaceRoot READ hiddenSpaceRoot WRITE setHiddenSpaceRoot NOTIFY
                   hiddenSpaceChanged)

public:
    enum class Role { text = Qt::UserRole + 1, sizeText, isActive, isSmallerItems };
    Q_ENUM(Role)

    struct Crumb {
        FileNode::Ptr node; // none for the smaller-items crumb
        QString text;
        QString sizeText;   // only on the active crumb and the smaller-items crumb
        bool isActive = false;
        bool isSmallerItems = false;
    };

    explicit BreadcrumbModel(QObject* parent = nullptr);

    AppModel* appModel() const { return model_; }
    void setAppModel(AppModel* model);
    MapNavigator* navigator() const { return navigator_; }
    void setNavigator(MapNavigator* navigator);
    NodeRef folderRef() const { return folder_.lock(); }
    void setFolder(const NodeRef& folder);
    NodeRef hiddenSpaceNode() const { return hiddenNode_; }
    void setHiddenSpaceNode(const NodeRef& node);
    NodeRef hiddenSpaceRoot() const { return hiddenRoot_; }
    void setHiddenSpaceRoot(const NodeRef& node);

    const std::vector<Crumb>& crumbs() const { return crumbs_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void click(int index);

signals:
    void appModelChanged();
    void navigatorChanged();
    void folderChanged();
    void hiddenSpaceChanged();

private:
    void rebuild();
    // Shows `crumbs`: rows whose count stays change in place, so that a scan's
    // end, which changes the result, the folder and the tree's version one
    // after another, makes the bar's delegates once rather than three times.
    void show(std::vector<Crumb> crumbs);
    bool smallerItemsOpen(const FileNode::Ptr& folder) const;

    QPointer<AppModel> model_;
    QPointer<MapNavigator> navigator_;
    FileNode::Weak folder_;
    NodeRef hiddenNode_;
    NodeRef hiddenRoot_;
    std::vector<Crumb> crumbs_;
};

} // namespace dustmere::app
