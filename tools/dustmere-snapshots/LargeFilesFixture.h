#pragma once

#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "files/LargeFilesModel.h"
#include "history/ScanHistoryModel.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The application model and the Large & Old Files model in one of the
// screen's states for a picture, over a made-up home folder of large files
// of every kind and age (names that look like markup or a formula, one that
// is not UTF-8, one whose dates cannot be read): "empty" (nothing scanned),
// "scanning" (a scan under way), "results" (the list, a few rows selected,
// two saved filters and an exclusion) or "noMatch" (filters that leave no
// row).
class LargeFilesFixture : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString state MEMBER state_)
    Q_PROPERTY(dustmere::app::AppModel* model READ model CONSTANT)
    Q_PROPERTY(dustmere::app::LargeFilesModel* large READ large CONSTANT)

public:
    explicit LargeFilesFixture(QObject* parent = nullptr);
    ~LargeFilesFixture() override;

    dustmere::app::AppModel* model() const { return model_.get(); }
    dustmere::app::LargeFilesModel* large() const { return large_.get(); }

    void classBegin() override {}
    void componentComplete() override;

private:
    QTemporaryDir folder_;
    QString state_;
    dustmere::app::ExclusionStore exclusions_{std::nullopt};
    dustmere::app::ScanHistoryModel history_{std::nullopt};
    std::unique_ptr<dustmere::app::AppModel> model_;
    std::unique_ptr<dustmere::app::LargeFilesModel> large_;
};
