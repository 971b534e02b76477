#pragma once

#include "MapFixtureTrees.h"

#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "core/NodeRef.h"
#include "collector/CleanupHistoryModel.h"
#include "history/ScanHistoryModel.h"
#include "map/MapNavigator.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace dustmere::app {
class DiskMapCanvasModel;
}

// The fixed home folder for the whole disk map canvas (DiskMapCanvas.qml):
// an application model that never scans, with the fixture's Collector, and a
// navigator of its own, both with settings in a temporary folder. Once the
// canvas has its scene, the pointer rests on the shape named by `hover`
// (a path below the home folder, "*aggregate" or "*hidden"), the keyboard
// focus on `focus`, and `drag` names a shape being dragged (and refused).
class MapCanvasFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(dustmere::app::AppModel* appModel READ appModel CONSTANT)
    Q_PROPERTY(dustmere::app::MapNavigator* navigator READ navigator CONSTANT)
    Q_PROPERTY(dustmere::app::NodeRef root READ root CONSTANT)
    Q_PROPERTY(dustmere::app::NodeRef hiddenSpace READ hiddenSpace CONSTANT)
    Q_PROPERTY(QQuickItem* canvas MEMBER canvas_ NOTIFY changed)
    Q_PROPERTY(QString hover MEMBER hover_ NOTIFY changed)
    Q_PROPERTY(QString focus MEMBER focus_ NOTIFY changed)
    Q_PROPERTY(QString drag MEMBER drag_ NOTIFY changed)
    Q_PROPERTY(bool showsInfo MEMBER showsInfo_ NOTIFY changed)

public:
    explicit MapCanvasFixture(QObject* parent = nullptr);
    ~MapCanvasFixture() override;

    dustmere::app::AppModel* appModel() const { return model_.get(); }
    dustmere::app::MapNavigator* navigator() const { return navigator_.get(); }
    dustmere::app::NodeRef root() const { return home_.root; }
    dustmere::app::NodeRef hiddenSpace() const { return home_.hiddenSpace; }

signals:
    void changed();

private:
    void apply();
    int indexOf(const QString& path) const;

    dustmere::fixtures::HomeFixture home_;
    QTemporaryDir settings_;
    dustmere::app::ExclusionStore exclusions_{std::nullopt};
    dustmere::app::ScanHistoryModel history_{std::nullopt};
    dustmere::app::CleanupHistoryModel cleanupHistory_{std::nullopt};
    std::unique_ptr<dustmere::app::AppModel> model_;
    std::unique_ptr<dustmere::app::MapNavigator> navigator_;
    QPointer<QQuickItem> canvas_;
    QPointer<dustmere::app::DiskMapCanvasModel> canvasModel_;
    QString hover_, focus_, drag_;
    bool showsInfo_ = false;
};
