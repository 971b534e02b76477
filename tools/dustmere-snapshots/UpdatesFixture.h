#pragma once

#include "KorvelUpdater.h"
#include "UpdateUserDriver.h"

#include <QObject>
#include <QString>

#include <memory>

// Updaters and update windows in chosen states for the scenes of the Updates
// section and the update window. Nothing is fetched: the machinery is
// started but never reaches the network while a scene renders.
class UpdatesFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(korvel::KorvelUpdater* disabled READ disabled CONSTANT)
    Q_PROPERTY(korvel::KorvelUpdater* running READ running CONSTANT)

public:
    explicit UpdatesFixture(QObject* parent = nullptr);
    ~UpdatesFixture() override;

    // As a plain source build has it: no feed, updates off.
    korvel::KorvelUpdater* disabled() const { return disabled_.get(); }
    // Started, automatic checks on, last checked on a fixed day.
    korvel::KorvelUpdater* running() const { return running_.get(); }

    // An update window model at a step: "checking", "upToDate", "available",
    // "downloading", "revealed", "refused" or "failed".
    Q_INVOKABLE korvel::UpdateUserDriver* window(const QString& step);

private:
    std::unique_ptr<korvel::KorvelUpdater> disabled_;
    std::unique_ptr<korvel::KorvelUpdater> running_;
    std::vector<std::unique_ptr<korvel::UpdateUserDriver>> windows_;
};
