#pragma once

#include "core/MountedVolumes.h"
#include "core/TaskSlot.h"

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <vector>

class QQmlEngine;
class QJSEngine;

namespace dustmere::app {

class AppModel;
class MountWatcher;

// The mounted volumes as rows for the sidebar and the start screen.
class VolumeListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by SidebarVolumes")

public:
    enum class Role {
        url = Qt::UserRole + 1,
        name,
        hasUsage,
        total,
        available,
        usedFraction,
        isInternal,
        isRemovable,
    };

    using QAbstractListModel::QAbstractListModel;

    const std::vector<VolumeInfo>& volumes() const { return volumes_; }
    void setVolumes(std::vector<VolumeInfo> volumes);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<VolumeInfo> volumes_;
};

// The list of mounted volumes, kept current: filled the first time a view
// starts observing, and listed again after every mount or unmount and every
// change of free space the application makes. Main thread only.
class SidebarVolumes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(VolumeListModel* volumes READ volumeList CONSTANT)
    Q_PROPERTY(bool observing READ observing NOTIFY observingChanged)

public:
    using Listing = std::function<std::vector<VolumeInfo>()>;

    // The listing (this machine's when empty) runs on a utility thread; the
    // watcher watches this mount table. (Not default-constructible, so that
    // QML asks create() for the application's instance.)
    explicit SidebarVolumes(Listing listing, QString mountTablePath = QStringLiteral("/proc/self/mountinfo"),
                            QObject* parent = nullptr);
    ~SidebarVolumes() override;

    static SidebarVolumes* create(QQmlEngine*, QJSEngine*);

    const std::vector<VolumeInfo>& volumes() const { return list_->volumes(); }
    VolumeListModel* volumeList() const { return list_; }
    bool observing() const { return observing_; }

    // The first call lists the volumes and starts watching; later calls do nothing.
    Q_INVOKABLE void startObserving();
    // Lists the volumes again in the background. Only the newest refresh
    // started is published: a listing made before an unmount that finishes
    // after a newer one is dropped.
    Q_INVOKABLE void refresh();
    // Scans the volume of that row, showing the map.
    Q_INVOKABLE void scanVolume(int row);

signals:
    void observingChanged();
    void volumesChanged();

private:
    Listing listing_;
    QString mountTablePath_;
    VolumeListModel* list_;
    std::unique_ptr<MountWatcher> watcher_;
    bool observing_ = false;
    TaskSlot refresh_;
};

// Scans a volume under its own name, with the map shown.
void scanVolume(const VolumeInfo& volume, AppModel& model);

} // namespace dustmere::app
