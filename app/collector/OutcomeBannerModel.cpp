/*
 * Presents the application model's last outcome and counts down to clearing it. Every change of
 * outcome or model goes through outcomeDidChange, which decides by outcome id whether a count goes
 * on, starts or stops. The clock then calls tick once a second, and the last tick clears the
 * outcome in the application model. Texts and buttons are worked out on each read; only the
 * countdown, hovering and the open failure list are kept here.
 */
#include "collector/OutcomeBannerModel.h"

#include "collector/CleanupHistoryModel.h"
#include "core/AppModel.h"
#include "core/TextTables.h"

#include <algorithm>

namespace dustmere::app {

void TimerCountdownClock::start(std::function<void()> tick) {
    // Removes the tick of an earlier start; otherwise each timeout would call both the old and the
    // new one.
    timer_.disconnect();
    timer_.setInterval(1000);
    QObject::connect(&timer_, &QTimer::timeout, std::move(tick));
    timer_.start();
}

OutcomeBannerModel::OutcomeBannerModel(QObject* parent)
    : AppModelClient(parent), clock_(std::make_unique<TimerCountdownClock>()) {}

// The tick holds a bare `this`, so the clock must not fire once destruction has begun.
OutcomeBannerModel::~OutcomeBannerModel() { clock_->stop(); }

void OutcomeBannerModel::watch(AppModel& app) {
    connect(&app, &AppModel::lastOutcomeChanged, this, &OutcomeBannerModel::outcomeDidChange);
    // These three signals change which buttons fit, not the outcome: the held sweeps decide
    // showsUndo, Trash progress trashIdle and the stale mark showsRescan.
    connect(&app, &AppModel::sweepsChanged, this, &OutcomeBannerModel::actionsChanged);
    connect(&app, &AppModel::trashProgressChanged, this, &OutcomeBannerModel::actionsChanged);
    connect(&app, &AppModel::mapIsStaleChanged, this, &OutcomeBannerModel::actionsChanged);
}

CleanupHistoryModel* OutcomeBannerModel::history() const {
    return app() ? qobject_cast<CleanupHistoryModel*>(app()->cleanupLog()) : nullptr;
}

// The clock must not be null, since it is used without a check. Forgetting the counted id makes
// outcomeDidChange treat the current outcome as new, so its count starts again at ten on the new
// clock. With no outcome both ids are empty and nothing starts.
void OutcomeBannerModel::setClock(std::unique_ptr<CountdownClock> clock) {
    clock_->stop();
    clock_ = std::move(clock);
    countingFor_.clear();
    outcomeDidChange();
}

void OutcomeBannerModel::setHovering(bool hovering) {
    if (hovering != hovering_) {
        hovering_ = hovering;
        emit hoveringChanged();
    }
}

void OutcomeBannerModel::setShowsFailures(bool shows) {
    if (shows != showsFailures_) {
        showsFailures_ = shows;
        emit showsFailuresChanged();
    }
}

const std::optional<TrashOutcome>& OutcomeBannerModel::outcome() const {
    // Gives the returned reference something lasting to point to when there is no model.
    static const std::optional<TrashOutcome> none;
    return app() ? app()->lastOutcome() : none;
}

QString OutcomeBannerModel::outcomeId() const { return outcome() ? outcome()->idText() : QString(); }

QString OutcomeBannerModel::summary() const { return outcome() ? outcome()->summaryText() : QString(); }

QString OutcomeBannerModel::note() const { return outcome() ? outcome()->noteText() : QString(); }

// True with no outcome as well, so this alone does not mean that something was done.
bool OutcomeBannerModel::succeeded() const { return !outcome() || outcome()->failures.isEmpty(); }

QStringList OutcomeBannerModel::failures() const { return outcome() ? outcome()->failures : QStringList(); }

QString OutcomeBannerModel::failureHeading() const {
    if (!outcome() || outcome()->failures.isEmpty()) {
        return {};
    }
    const std::vector<MessageArgument> count{int64_t(outcome()->failures.size())};
    switch (outcome()->kind) {
    case TrashOutcome::Kind::swept:
        return localizedText("%lld couldn't be moved…", count);
    case TrashOutcome::Kind::emptied:
        return localizedText("%lld couldn't be deleted…", count);
    case TrashOutcome::Kind::restored:
        return localizedText("%lld couldn't be put back…", count);
    case TrashOutcome::Kind::evicted:
        return localizedText("%lld couldn't be removed…", count);
    // A notice has no verb of its own and takes the general wording below.
    case TrashOutcome::Kind::notice:
        break;
    }
    return localizedText("%lld couldn't be handled…", count);
}

bool OutcomeBannerModel::showsViewLog() const { return outcome() && outcome()->logID.has_value(); }

// An outcome exists only with a model, so app() needs no check after the first test. The sweep's
// id must still be among the held records: once that record is gone, the button goes too, though
// the banner stays.
bool OutcomeBannerModel::showsUndo() const {
    if (!outcome() || outcome()->kind != TrashOutcome::Kind::swept || !outcome()->sweepID) {
        return false;
    }
    const std::vector<SweepRecord>& sweeps = app()->sweeps();
    return std::any_of(sweeps.begin(), sweeps.end(),
                       [id = *outcome()->sweepID](const SweepRecord& sweep) { return sweep.id == id; });
}

bool OutcomeBannerModel::showsTrashActions() const {
    return outcome() && outcome()->kind == TrashOutcome::Kind::swept && outcome()->movedCount > 0;
}

bool OutcomeBannerModel::showsRescan() const {
    return outcome() &&
           (outcome()->kind == TrashOutcome::Kind::restored || outcome()->kind == TrashOutcome::Kind::evicted) &&
           app()->mapIsStale();
}

bool OutcomeBannerModel::trashIdle() const { return app() && !app()->isTrashRunning(); }

void OutcomeBannerModel::undo() {
    if (outcome() && outcome()->sweepID) {
        app()->putBack(*outcome()->sweepID);
    }
}

void OutcomeBannerModel::showInTrash() {
    if (app()) {
        app()->openTrashInFinder();
    }
}

void OutcomeBannerModel::emptyTrash() {
    if (app()) {
        app()->requestEmptyTrash();
    }
}

void OutcomeBannerModel::rescan() {
    if (app()) {
        // With the mark cleared, showsRescan turns false even while the same outcome is still
        // shown.
        app()->setMapIsStale(false);
        app()->rescan();
    }
}

void OutcomeBannerModel::viewLog() {
    if (outcome() && outcome()->logID && history()) {
        history()->presentLog(*outcome()->logID);
    }
}

void OutcomeBannerModel::dismiss() {
    if (app()) {
        app()->clearLastOutcome();
    }
}

void OutcomeBannerModel::outcomeDidChange() {
    emit outcomeChanged();
    emit actionsChanged();
    const QString id = outcomeId();
    // The signals above go out even for the same outcome, so views read it again, but its count
    // goes on: at 6 seconds left it stays at 6.
    if (id == countingFor_) {
        return;
    }
    // A new outcome starts its own count; one with failures stays.
    clock_->stop();
    countingFor_ = id;
    // Zero seconds and a stopped clock mean that this banner does not leave by itself.
    if (!outcome() || !outcome()->failures.isEmpty()) {
        setSecondsLeft(0);
        return;
    }
    setSecondsLeft(countdownSeconds);
    clock_->start([this] { tick(); });
}

void OutcomeBannerModel::tick() {
    // A tick for an outcome that has since been replaced must not shorten the new one's time or
    // clear it.
    if (outcomeId() != countingFor_) {
        clock_->stop();
        return;
    }
    const CleanupHistoryModel* log = history();
    // The clock keeps running while the count stands still: five ticks under the pointer at 7
    // leave it at 7, and the next tick after the pointer leaves makes it 6.
    if (hovering_ || showsFailures_ || (log && log->hasPresentedLog())) {
        return; // a second spent looking at it
    }
    // From 10, the tenth counted tick reaches 0 and goes on to clear the outcome.
    setSecondsLeft(secondsLeft_ - 1);
    if (secondsLeft_ > 0) {
        return;
    }
    clock_->stop();
    app()->clearLastOutcome(); // still the outcome counted for: checked above
}

void OutcomeBannerModel::setSecondsLeft(int seconds) {
    if (seconds != secondsLeft_) {
        secondsLeft_ = seconds;
        emit secondsLeftChanged();
    }
}

} // namespace dustmere::app
