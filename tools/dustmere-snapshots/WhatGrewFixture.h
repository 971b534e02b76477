#pragma once

#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "history/ScanHistoryModel.h"
#include "map/MapView.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// An application model in one of What Grew's states for a picture, over the
// fixed home folder of the map scenes and earlier scans of it made up from
// that tree: "noScan", "firstScan", "saveFailed" (a first scan whose
// summary could not be saved), "loading" (the earlier scan is still
// being read), "comparison" (folders that grew, shrank, appeared and went)
// or "unchanged" (nothing changed enough, and the exclusions did). With
// `heatMap` set, the map shows the scan with its growth heat once compared,
// as What Grew's "Heat Map" leaves it.
class WhatGrewFixture : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString state MEMBER state_)
    Q_PROPERTY(dustmere::app::MapView* heatMap MEMBER heatMap_)
    Q_PROPERTY(dustmere::app::AppModel* model READ model CONSTANT)

public:
    explicit WhatGrewFixture(QObject* parent = nullptr);
    ~WhatGrewFixture() override;

    dustmere::app::AppModel* model() const { return model_.get(); }

    void classBegin() override {}
    void componentComplete() override;

private:
    void saveEarlierScans();
    void showHeat();

    QTemporaryDir folder_;
    QString state_;
    QPointer<dustmere::app::MapView> heatMap_;
    dustmere::app::ExclusionStore exclusions_{std::nullopt};
    std::unique_ptr<dustmere::app::ScanHistoryModel> history_;
    std::unique_ptr<dustmere::app::AppModel> model_;
};
