#pragma once

#include "core/Defaults.h"

#include <QString>

#include <cstdint>

// The four settings of the General tab that several places read. These
// readers are the only way they are read: a value that is missing, or not in
// the form the writers write ("true"/"false", a decimal number), gives the
// default, so a hand-edited settings file never changes behaviour in a way
// nobody chose.
namespace dustmere::app {

inline const QString showMenuBarFreeSpaceKey = QStringLiteral("dustmere.showMenuBarFreeSpace");
inline const QString freeSpaceAlertsKey = QStringLiteral("dustmere.freeSpaceAlerts");
inline const QString freeSpaceAlertThresholdKey = QStringLiteral("dustmere.freeSpaceAlertThreshold");
inline const QString includeUnusedInstallersKey = QStringLiteral("dustmere.smartScan.installers");

inline constexpr int64_t defaultFreeSpaceAlertThreshold = 20'000'000'000;

// Whether the free-space ring is shown in the tray: off unless set.
bool readShowMenuBarFreeSpace(const Defaults& defaults);
// Whether low-space alerts are on: on unless set.
bool readFreeSpaceAlertsEnabled(const Defaults& defaults);
// The free space in bytes below which a volume counts as almost full, as
// stored (0 and negative numbers too); 20 GB unless set. A fraction is cut
// toward zero; a number beyond 64 bits is not a number.
int64_t readFreeSpaceAlertThreshold(const Defaults& defaults);
// Whether Smart Scan looks for unused installers: off unless set.
bool readIncludeUnusedInstallers(const Defaults& defaults);

} // namespace dustmere::app
