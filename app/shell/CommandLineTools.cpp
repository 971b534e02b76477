/*
 * Runs the two measurements that answer on a stream and with an exit status, without making a
 * window or an application model.
 */
#include "shell/CommandLineTools.h"

#include "cleaners/SmartScanModel.h"
#include "core/Defaults.h"
#include "core/IgnoreStore.h"
#include "integration/DustmereIntents.h"

#include "base/Paths.h"

#include <ostream>

namespace dustmere::app {

int printFreeSpace(const std::optional<std::string>& given, std::ostream& out, std::ostream& error) {
    // Stays "/" when the argument is absent, empty or holds a NUL byte, whereas a file: URI that
    // yields no path ends in the error below.
    std::optional<std::string> path = std::string("/");
    if (given && given->starts_with("file:")) {
        path = DustmereIntents::pathOf(QString::fromStdString(*given));
    } else if (given && !given->empty() && given->find('\0') == std::string::npos) {
        path = normalizePath(*given);
    }
    const std::optional<int64_t> bytes = path ? DustmereIntents::Services::readFreeBytes(*path) : std::nullopt;
    // Tests for a missing value, not for zero, so a full disk prints 0 and succeeds.
    if (!bytes) {
        error << DustmereIntents::noVolumeText().toStdString() << '\n';
        return 1;
    }
    out << *bytes << '\n';
    return 0;
}

int printSmartScanTotal(std::ostream& out, std::ostream& error) {
    // A failed measurement becomes a message and status 1 instead of ending the program with an
    // uncaught exception.
    try {
        const int64_t total = SmartScanModel::measureTotal(SmartScanModel::Services::system(Defaults::standard()),
                                                           IgnoreStore::shared().list());
        out << total << '\n';
        return 0;
    } catch (const std::exception& failure) {
        error << failure.what() << '\n';
        return 1;
    }
}

} // namespace dustmere::app
