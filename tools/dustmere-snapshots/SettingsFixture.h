#pragma once

#include "core/ExclusionStore.h"
#include "core/FolderChooser.h"
#include "core/IgnoreStore.h"
#include "settings/ExclusionsSettingsModel.h"
#include "settings/IgnoreSettingsModel.h"

#include <QObject>

// The Exclusions tab's models over stores of the fixture's own, kept in
// memory: empty as on a fresh installation, or with rules of every kind.
class SettingsFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(dustmere::app::ExclusionsSettingsModel* exclusions READ exclusions CONSTANT)
    Q_PROPERTY(dustmere::app::IgnoreSettingsModel* ignores READ ignores CONSTANT)
    // Whether the stores hold rules; set it before the models are read.
    Q_PROPERTY(bool filled READ filled WRITE setFilled)

public:
    explicit SettingsFixture(QObject* parent = nullptr);

    dustmere::app::ExclusionsSettingsModel* exclusions() { return &exclusionsModel_; }
    dustmere::app::IgnoreSettingsModel* ignores() { return &ignoresModel_; }
    bool filled() const { return filled_; }
    void setFilled(bool filled);

private:
    dustmere::app::ExclusionStore exclusionStore_{std::nullopt};
    dustmere::app::IgnoreStore ignoreStore_{std::nullopt};
    dustmere::app::FolderChooser chooser_;
    dustmere::app::ExclusionsSettingsModel exclusionsModel_;
    dustmere::app::IgnoreSettingsModel ignoresModel_;
    bool filled_ = false;
};
