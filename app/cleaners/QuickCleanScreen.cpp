/*
 * Combines the choices of two models with the state of the application model into what the screen
 * shows, and turns Clean and Quit & Clean into requests for that application model. The three
 * sources are held by QPointer and may be missing or disappear, so they are tested again when an
 * asynchronous step comes back. Their signals are folded into stateChanged, on which the derived
 * properties are read anew. preparing_ and quitting_ mark the two waits, and each keeps its own
 * action from starting twice.
 */
#include "cleaners/QuickCleanScreen.h"

#include "core/AppEvents.h"
#include "core/ByteSizeText.h"
#include "core/Follow.h"
#include "core/TextTables.h"

#include "base/Saturating.h"
#include "base/Text.h"

namespace dustmere::app {

QuickCleanScreen::QuickCleanScreen(QObject* parent) : QObject(parent) {
    connect(&AppEvents::shared(), &AppEvents::diskSpaceChanged, this, [this] {
        // The Trash was emptied: only its own rule is measured again.
        if (shown_ && quick_) {
            quick_->loadRule(QStringLiteral("trash"));
        }
    });
    connect(&AppEvents::shared(), &AppEvents::itemsPutBack, this, [this] {
        // What an Undo put back is measured again, as after a sweep.
        if (shown_) {
            rescan();
        }
    });
}

void QuickCleanScreen::setQuick(QuickCleanModel* model) {
    // The lambda connects from quick_, not from model, so it relies on follow having stored the
    // new model before it runs. When follow returns false, the setter ends without a signal.
    if (!follow(quick_, model, this, [this] {
            for (auto signal : {&QuickCleanModel::sumsChanged, &QuickCleanModel::loadingChanged,
                                &QuickCleanModel::runningCacheOwnersChanged, &QuickCleanModel::hasLoadedChanged}) {
                connect(quick_, signal, this, &QuickCleanScreen::stateChanged);
            }
        })) {
        return;
    }
    emit sourcesChanged();
    emit stateChanged();
}

void QuickCleanScreen::setExtras(QuickCleanExtrasModel* model) {
    if (!follow(extras_, model, this, [this] {
            // The selection changes amount and loading changes busyMeasuring; canClean depends on
            // both.
            for (auto signal : {&QuickCleanExtrasModel::selectionChanged, &QuickCleanExtrasModel::loadingChanged}) {
                connect(extras_, signal, this, &QuickCleanScreen::stateChanged);
            }
        })) {
        return;
    }
    emit sourcesChanged();
    emit stateChanged();
}

void QuickCleanScreen::setAppModel(AppModel* model) {
    if (!follow(app_, model, this,
                [this] { connect(app_, &AppModel::trashProgressChanged, this, &QuickCleanScreen::stateChanged); })) {
        return;
    }
    emit sourcesChanged();
    emit stateChanged();
}

void QuickCleanScreen::setShown(bool shown) {
    if (shown_ != shown) {
        shown_ = shown;
        emit shownChanged();
    }
}

// Adds the size of each extra item to the bytes selected in quick_: 300 selected plus items of 50
// and 20 give 370. Without quick_ the result is 0 even if extras_ is set, because trashItems needs
// the other model. A plain sum could overflow to a negative number, and canClean would then
// refuse.
qint64 QuickCleanScreen::amount() const {
    if (!quick_) {
        return 0;
    }
    int64_t total = quick_->selectedBytes();
    if (extras_) {
        for (const TrashItem& item : extras_->trashItems(*quick_)) {
            total = saturatingAdd(total, item.size);
        }
    }
    return total;
}

QString QuickCleanScreen::amountText() const { return byteSizeText(amount()); }

bool QuickCleanScreen::busyMeasuring() const {
    return (quick_ && quick_->isMeasuring()) || (extras_ && extras_->loading());
}

bool QuickCleanScreen::moveRunning() const { return app_ && app_->isTrashRunning(); }

bool QuickCleanScreen::canClean() const {
    return amount() > 0 && !busyMeasuring() && !moveRunning() && !quitting_ && !preparing_;
}

bool QuickCleanScreen::canQuitAndClean() const { return showsRunningNote() && !moveRunning() && !quitting_; }

bool QuickCleanScreen::showsRunningNote() const { return quick_ && !quick_->runningCacheOwners().empty(); }

QString QuickCleanScreen::ownerNames() const {
    if (!quick_ || quick_->runningCacheOwners().empty()) {
        return {};
    }
    const RunningAppsService& apps = quick_->runningApps();
    // Without openAppsText only the first owner is named, by its raw identifier. front() relies on
    // the test for an empty list above.
    return apps.openAppsText ? apps.openAppsText(quick_->runningCacheOwners())
                             : QString::fromStdString(quick_->runningCacheOwners().front());
}

QString QuickCleanScreen::runningNote() const {
    return showsRunningNote() ? localizedText("%@ open · skipped", {ownerNames().toStdString()}) : QString();
}

QString QuickCleanScreen::quitTitle() const {
    return showsRunningNote() ? localizedText("Quit %@ and clean?", {ownerNames().toStdString()}) : QString();
}

// Loads only what is still needed, so returning to the screen does not measure again each time.
// rescan is the unconditional counterpart and includes extras_.
void QuickCleanScreen::appear() {
    if (quick_ && quick_->needsLoad()) {
        quick_->load();
    }
    if (app_ && !app_->trashSummary()) {
        app_->refreshTrashSummary();
    }
}

void QuickCleanScreen::rescan() {
    if (quick_) {
        quick_->load();
    }
    if (extras_) {
        extras_->load();
    }
    if (app_) {
        app_->refreshTrashSummary();
    }
}

void QuickCleanScreen::clean() {
    if (!quick_ || !extras_ || !app_ || preparing_) {
        return;
    }
    // Set before the images are looked at, so that a second press returns above and canClean stays
    // false until the callback has run.
    preparing_ = true;
    emit stateChanged();
    // Installers mounted since the last look drop out first.
    extras_->refreshMountedImages([this, self = QPointer<QuickCleanScreen>(this)] {
        // The callback may come after the screen is gone. self has to be tested before any member
        // is touched, since this would then dangle.
        if (!self) {
            return;
        }
        // Cleared before the sources are tested, so that the early return below cannot leave Clean
        // disabled.
        preparing_ = false;
        emit stateChanged();
        if (!quick_ || !extras_ || !app_) {
            return;
        }
        // The empty set names no application as quit, unlike the call in quitAndClean. Without a
        // merged request nothing is asked.
        std::optional<TrashRequest> merged = extras_->mergedRequest(quick_->cleanRequest({}), *quick_);
        if (merged) {
            app_->requestTrash(std::move(*merged));
        }
    });
}

void QuickCleanScreen::quitAndClean() {
    if (!quick_ || !extras_ || !app_ || quitting_) {
        return;
    }
    // Nothing is asked to quit while another move holds the Trash: the
    // request would be refused and the applications left closed.
    if (app_->isTrashBusy()) {
        app_->setAlertMessage(AppModel::busyMessage());
        return;
    }
    // A copy, because the list in quick_ may change during the wait, and the callback must compare
    // the result with the owners that were asked.
    const std::vector<std::string> owners = quick_->runningCacheOwners();
    const RunningAppsService& apps = quick_->runningApps();
    if (!apps.quit) {
        return;
    }
    // Set only once it is known that quit can be called: the callback is what clears it.
    setQuitting(true);
    apps.quit(owners, quitTimeout, this, [this, owners, reopen = apps.reopen](RunningAppsService::QuitResult result) {
        setQuitting(false);
        // Holds its own copies of the function and the entries, so it works without quick_ and
        // beyond this callback. Every way out that starts no move has to call it, or the
        // applications stay closed.
        const auto reopenQuit = [reopen, entries = result.quit] {
            if (reopen && !entries.empty()) {
                reopen(entries);
            }
        };
        if (!quick_ || !extras_ || !app_) {
            reopenQuit();
            return;
        }
        std::set<std::string> quit;
        for (const std::string& owner : owners) {
            // The lookup uses the lower-case form, while the set keeps the owner's spelling. With
            // owners Org.A and org.b and only org.b still running, quit becomes {Org.A}.
            const std::string id = lowercased(owner);
            if (std::find(result.stillRunning.begin(), result.stillRunning.end(), id) == result.stillRunning.end()) {
                quit.insert(owner);
            }
        }
        std::optional<TrashRequest> merged = extras_->mergedRequest(quick_->cleanRequest(quit, reopenQuit), *quick_);
        if (!merged) {
            reopenQuit();
            return;
        }
        if (!app_->trashWithoutConfirmation(std::move(*merged))) {
            reopenQuit(); // refused: what quit comes back
        }
    });
}

void QuickCleanScreen::setQuitting(bool quitting) {
    if (quitting_ != quitting) {
        quitting_ = quitting;
        emit stateChanged();
    }
}

} // namespace dustmere::app
