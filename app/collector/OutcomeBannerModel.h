#pragma once

#include "collector/AppModelClient.h"
#include "core/TrashOutcome.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace dustmere::app {

class CleanupHistoryModel;

// The one-second ticks of the banner's countdown: a timer, or a hand that
// ticks it in a test.
class CountdownClock {
public:
    virtual ~CountdownClock() = default;
    // Calls `tick` once a second until stop().
    virtual void start(std::function<void()> tick) = 0;
    virtual void stop() = 0;
};

class TimerCountdownClock final : public CountdownClock {
public:
    void start(std::function<void()> tick) override;
    void stop() override { timer_.stop(); }

private:
    QTimer timer_;
};

// The banner that tells what the last operation on the Trash did: its lines,
// the follow-up actions that fit it and its countdown. A banner without
// failures goes away after ten seconds nobody spent looking at it: seconds
// while the pointer rests on it, its failure list is open or a log sheet is
// shown do not count. One with failures stays until closed or replaced.
class OutcomeBannerModel : public AppModelClient {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dustmere::app::CleanupHistoryModel* history READ history NOTIFY appChanged)
    Q_PROPERTY(bool hovering READ hovering WRITE setHovering NOTIFY hoveringChanged)
    Q_PROPERTY(bool showsFailures READ showsFailures WRITE setShowsFailures NOTIFY showsFailuresChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY outcomeChanged)
    Q_PROPERTY(QString outcomeId READ outcomeId NOTIFY outcomeChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY outcomeChanged)
    Q_PROPERTY(QString note READ note NOTIFY outcomeChanged)
    Q_PROPERTY(bool succeeded READ succeeded NOTIFY outcomeChanged)
    Q_PROPERTY(QStringList failures READ failures NOTIFY outcomeChanged)
    Q_PROPERTY(QString failureHeading READ failureHeading NOTIFY outcomeChanged)
    Q_PROPERTY(bool showsViewLog READ showsViewLog NOTIFY outcomeChanged)
    Q_PROPERTY(bool showsUndo READ showsUndo NOTIFY actionsChanged)
    Q_PROPERTY(bool showsTrashActions READ showsTrashActions NOTIFY outcomeChanged)
    Q_PROPERTY(bool showsRescan READ showsRescan NOTIFY actionsChanged)
    Q_PROPERTY(bool trashIdle READ trashIdle NOTIFY actionsChanged)
    Q_PROPERTY(int secondsLeft READ secondsLeft NOTIFY secondsLeftChanged)
    Q_MOC_INCLUDE("collector/CleanupHistoryModel.h")

public:
    static constexpr int countdownSeconds = 10;

    explicit OutcomeBannerModel(QObject* parent = nullptr);
    ~OutcomeBannerModel() override;

    // The application model's cleanup log.
    CleanupHistoryModel* history() const;
    void setClock(std::unique_ptr<CountdownClock> clock);

    bool hovering() const { return hovering_; }
    void setHovering(bool hovering);
    bool showsFailures() const { return showsFailures_; }
    void setShowsFailures(bool shows);

    const std::optional<TrashOutcome>& outcome() const;
    bool shown() const { return outcome().has_value(); }
    QString outcomeId() const;
    QString summary() const;
    QString note() const;
    bool succeeded() const;
    QStringList failures() const;
    // "2 couldn't be moved…", by the kind of operation.
    QString failureHeading() const;
    bool showsViewLog() const;
    // A sweep whose record is still held for undo.
    bool showsUndo() const;
    // Something was swept: the Trash can be shown and emptied.
    bool showsTrashActions() const;
    // Items came back or left: the map no longer matches the disk.
    bool showsRescan() const;
    // No move, put back or emptying is under way.
    bool trashIdle() const;
    // Of the countdown of a banner without failures; 0 otherwise.
    int secondsLeft() const { return secondsLeft_; }

    Q_INVOKABLE void undo();
    Q_INVOKABLE void showInTrash();
    Q_INVOKABLE void emptyTrash();
    Q_INVOKABLE void rescan();
    Q_INVOKABLE void viewLog();
    Q_INVOKABLE void dismiss();

signals:
    void hoveringChanged();
    void showsFailuresChanged();
    void outcomeChanged();
    void actionsChanged();
    void secondsLeftChanged();

protected:
    void watch(AppModel& app) override;
    void appDidChange() override { outcomeDidChange(); }

private:
    void outcomeDidChange();
    void tick();
    void setSecondsLeft(int seconds);

    std::unique_ptr<CountdownClock> clock_;
    bool hovering_ = false;
    bool showsFailures_ = false;
    QString countingFor_; // the outcome the countdown belongs to
    int secondsLeft_ = 0;
};

} // namespace dustmere::app
