#pragma once

#include "collector/CleanupHistoryModel.h"
#include "core/AppModel.h"
#include "history/ScanHistoryModel.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// An application model and a cleanup log in a fixed state for pictures of
// the Collector, the outcome banner and the cleanup history: Mira's home
// folder with a few items gathered, a sweep just finished and a week of
// cleanups. `preset` picks the state:
//   "mixed"     Smart Scan's items and items added by hand; a sweep's banner
//   "empty"     nothing gathered, nothing logged
//   "failures"  a sweep that could not move two items
class CollectorFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString preset READ preset WRITE setPreset NOTIFY changed)
    Q_PROPERTY(dustmere::app::AppModel* app READ app CONSTANT)
    Q_PROPERTY(dustmere::app::CleanupHistoryModel* history READ history CONSTANT)

public:
    explicit CollectorFixture(QObject* parent = nullptr);

    QString preset() const { return preset_; }
    void setPreset(const QString& preset);
    dustmere::app::AppModel* app() const { return app_.get(); }
    dustmere::app::CleanupHistoryModel* history() const { return history_.get(); }

signals:
    void changed();

private:
    QTemporaryDir settings_;
    QString preset_;
    std::unique_ptr<dustmere::app::ScanHistoryModel> scans_;
    std::unique_ptr<dustmere::app::CleanupHistoryModel> history_;
    std::unique_ptr<dustmere::app::AppModel> app_;
};
