/*
 * Keeps a stored flag that lets the delayed request appear once, while a direct call to show
 * always goes through; the window itself is left to whoever listens to the signal.
 */
#include "settings/KorvelOnboardingPresenter.h"

#include <QTimer>

#include <chrono>

namespace dustmere::app {

KorvelOnboardingPresenter::KorvelOnboardingPresenter(Defaults defaults, QObject* parent)
    : QObject(parent), defaults_(std::move(defaults)) {}

void KorvelOnboardingPresenter::showIfNeeded(double delaySeconds) {
    // Fractions of a millisecond are cut off: 0.5 gives 500 ms.
    const auto delay = std::chrono::milliseconds(static_cast<int64_t>(delaySeconds * 1000));
    QTimer::singleShot(delay, this, [this] {
        // Read when the timer fires, so a show() during the delay already counts.
        if (!defaults_.boolean(shownKey).value_or(false)) {
            show();
        }
    });
}

void KorvelOnboardingPresenter::show() {
    defaults_.setBoolean(shownKey, true);
    emit presentationRequested();
}

} // namespace dustmere::app
