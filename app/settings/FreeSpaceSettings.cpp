/*
 * Reads the two free-space switches, falling back to off for the menu-bar item and on for alerts.
 */
#include "settings/FreeSpaceSettings.h"

namespace dustmere::app {

bool readShowMenuBarFreeSpace(const Defaults& defaults) {
    return defaults.boolean(showMenuBarFreeSpaceKey).value_or(false);
}

bool readFreeSpaceAlertsEnabled(const Defaults& defaults) {
    return defaults.boolean(freeSpaceAlertsKey).value_or(true);
}

} // namespace dustmere::app
