#pragma once

#include "core/Defaults.h"

#include <QObject>
#include <QString>

namespace dustmere::app {

// Shows the onboarding window once. (The least start-up needs: the delayed
// check of whether it was shown; the window comes with onboarding, which
// also records that it was shown.)
class KorvelOnboardingPresenter : public QObject {
    Q_OBJECT

public:
    static inline const QString shownKey = QStringLiteral("dustmere.onboardingShown");

    explicit KorvelOnboardingPresenter(Defaults defaults, QObject* parent = nullptr);

    // After `delaySeconds` shows the window unless it was shown before.
    void showIfNeeded(double delaySeconds);
    void show();

signals:
    // The onboarding window should come to the front.
    void presentationRequested();

private:
    Defaults defaults_;
};

} // namespace dustmere::app
