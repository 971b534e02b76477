#pragma once

#include "core/Defaults.h"

#include <QString>

namespace dustmere::app {

inline const QString showMenuBarFreeSpaceKey = QStringLiteral("dustmere.showMenuBarFreeSpace");
inline const QString freeSpaceAlertsKey = QStringLiteral("dustmere.freeSpaceAlerts");

// Whether the menu-bar item is shown: off unless set.
bool readShowMenuBarFreeSpace(const Defaults& defaults);
// Whether low-space alerts are on: on unless set to a Boolean.
bool readFreeSpaceAlertsEnabled(const Defaults& defaults);

} // namespace dustmere::app
