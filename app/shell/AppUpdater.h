#pragma once

#include "core/Defaults.h"

#include "KorvelUpdater.h"

#include <QVariantMap>

#include <functional>

namespace dustmere::app {

// What the updater takes from this program: the build's table, the update
// machinery with the program's version and public key, its settings kept
// with the program's, downloads into the user's Downloads folder, shown in
// the file manager (or the folder opened when none answers).
korvel::KorvelUpdater::Environment updaterEnvironment(const QVariantMap& info, Defaults defaults,
                                                      std::function<bool()> showsMainWindow);

} // namespace dustmere::app
