#pragma once

#include "KorvelAppearance.h"

#include <QQuickWindow>
#include <QString>
#include <QtTest>

namespace dustmere::test {

// With DUSTMERE_SHOTS set to a folder, a journey leaves a picture of the
// window at a stage there, light and dark, to be looked at.
inline void shootWindow(QQuickWindow* window, const QString& stage) {
    const QString folder = qEnvironmentVariable("DUSTMERE_SHOTS");
    if (folder.isEmpty()) {
        return;
    }
    for (const bool dark : {false, true}) {
        korvel::KorvelAppearance::shared().setSystemDarkOverride(dark);
        QTest::qWait(400);
        window->grabWindow().save(QStringLiteral("%1/%2-%3.png")
                                      .arg(folder, stage, dark ? QStringLiteral("dark") : QStringLiteral("light")));
    }
    korvel::KorvelAppearance::shared().setSystemDarkOverride(false);
}

} // namespace dustmere::test
