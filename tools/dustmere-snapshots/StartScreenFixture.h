#pragma once

#include "MapFixtureTrees.h"

#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "core/SidebarVolumes.h"
#include "collector/CleanupHistoryModel.h"
#include "history/ScanHistoryModel.h"
#include "map/ScanTargetsModel.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The models of the start and scanning screens in a chosen state, for a
// picture: "start" (volumes of every level, a finished scan of the fixed home
// folder to go back to, recent folders, one of them gone) or "scanning" (a
// scan of Projects under way, its figures written, no partial tree yet).
class StartScreenFixture : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString state MEMBER state_)
    Q_PROPERTY(dustmere::app::AppModel* model READ model CONSTANT)
    Q_PROPERTY(dustmere::app::SidebarVolumes* volumes READ volumes CONSTANT)
    Q_PROPERTY(dustmere::app::ScanTargetsModel* targets READ targets CONSTANT)

public:
    explicit StartScreenFixture(QObject* parent = nullptr);
    ~StartScreenFixture() override;

    dustmere::app::AppModel* model() const { return model_.get(); }
    dustmere::app::SidebarVolumes* volumes() const { return volumes_.get(); }
    dustmere::app::ScanTargetsModel* targets() const { return targets_.get(); }

    void classBegin() override {}
    void componentComplete() override;

private:
    QTemporaryDir folder_;
    QString state_;
    dustmere::fixtures::HomeFixture home_;
    dustmere::app::ExclusionStore exclusions_{std::nullopt};
    dustmere::app::ScanHistoryModel history_{std::nullopt};
    dustmere::app::CleanupHistoryModel cleanupHistory_{std::nullopt};
    std::unique_ptr<dustmere::app::AppModel> model_;
    std::unique_ptr<dustmere::app::SidebarVolumes> volumes_;
    std::unique_ptr<dustmere::app::ScanTargetsModel> targets_;
};
