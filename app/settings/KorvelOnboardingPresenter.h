#pragma once

#include "core/Defaults.h"

#include <QObject>
#include <QString>

namespace dustmere::app {

// Shows the onboarding window once: the first time it is asked to show, it
// records so, before the window is built. (The least start-up needs; the
// window's content comes with onboarding.)
class KorvelOnboardingPresenter : public QObject {
    Q_OBJECT

public:
    static inline const QString shownKey = QStringLiteral("dustmere.onboardingShown");

    explicit KorvelOnboardingPresenter(Defaults defaults, QObject* parent = nullptr);

    // After `delaySeconds` shows the window unless it was shown before.
    void showIfNeeded(double delaySeconds);
    // Shows the window (the Help menu's "Welcome to Dustmere" too).
    void show();

signals:
    // The onboarding window should come to the front.
    void presentationRequested();

private:
    Defaults defaults_;
};

} // namespace dustmere::app
