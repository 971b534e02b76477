#pragma once

#include "core/NodeRef.h"

#include "scan/FileNode.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

class AppModel;
class MapNavigator;
class ScanTargetsModel;

// The rules of the floating bar over the map that are its own: Home and New
// Scan wait for a running move to the Trash, Enclosing folder first closes
// the open smaller items, the More menu stars or unstars the scanned folder,
// and the heat toggle says what would enable it. (Back, Forward and the
// toggles act as the Map menu's commands do.) Every property is re-read
// whenever the model, the navigator or the starred folders change.
class MapToolbarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dustmere::app::AppModel* appModel READ appModel WRITE setAppModel NOTIFY changed)
    Q_PROPERTY(dustmere::app::MapNavigator* navigator READ navigator WRITE setNavigator NOTIFY changed)
    Q_PROPERTY(dustmere::app::ScanTargetsModel* targets READ targets WRITE setTargets NOTIFY changed)
    Q_PROPERTY(dustmere::app::NodeRef folder READ folderRef WRITE setFolder NOTIFY changed)
    Q_PROPERTY(bool homeEnabled READ homeEnabled NOTIFY changed)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY changed)
    Q_PROPERTY(bool hasStarItem READ hasStarItem NOTIFY changed)
    Q_PROPERTY(bool isStarred READ isStarred NOTIFY changed)
    Q_PROPERTY(QString starTitle READ starTitle NOTIFY changed)
    Q_PROPERTY(QString heatHelp READ heatHelp NOTIFY changed)

public:
    explicit MapToolbarModel(QObject* parent = nullptr);

    AppModel* appModel() const { return model_; }
    void setAppModel(AppModel* model);
    MapNavigator* navigator() const { return navigator_; }
    void setNavigator(MapNavigator* navigator);
    ScanTargetsModel* targets() const { return targets_; }
    void setTargets(ScanTargetsModel* targets);
    NodeRef folderRef() const { return folder_.lock(); }
    void setFolder(const NodeRef& folder);

    // Home and New Scan: no move to the Trash is running.
    bool homeEnabled() const;
    // The folder has a parent, or its smaller items are open.
    bool canGoUp() const;
    // The menu's first item exists while a folder was scanned.
    bool hasStarItem() const;
    bool isStarred() const;
    QString starTitle() const;
    QString heatHelp() const;

    Q_INVOKABLE void goHome();
    Q_INVOKABLE void goUp();
    Q_INVOKABLE void toggleStar();
    Q_INVOKABLE void rescan();
    Q_INVOKABLE void setMapMode(int mode);

signals:
    void changed();

private:
    bool smallerItemsOpen() const;

    QPointer<AppModel> model_;
    QPointer<MapNavigator> navigator_;
    QPointer<ScanTargetsModel> targets_;
    FileNode::Weak folder_;
};

} // namespace dustmere::app
