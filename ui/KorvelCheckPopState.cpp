/*
 * Turns trigger changes into a timed shown flag; a change before completion is only stored and
 * announced.
 */
#include "KorvelCheckPopState.h"

#include <QTimer>

namespace korvel {

void KorvelCheckPopState::setTrigger(int trigger) {
    if (trigger == trigger_) {
        return;
    }
    trigger_ = trigger;
    emit triggerChanged();
    if (!complete_) {
        return;
    }
    setShown(true);
    // With this as context, the pending hide is dropped if the object is destroyed first.
    QTimer::singleShot(int(KorvelFlatRules::checkPopHold * 1000), this, [this] { setShown(false); });
}

void KorvelCheckPopState::setShown(bool shown) {
    if (shown != shown_) {
        shown_ = shown;
        emit shownChanged();
    }
}

} // namespace korvel
