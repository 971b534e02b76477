/*
 * Runs its checks in order and returns the message of the first that applies. An app without a
 * bundle ID is judged by path and extension alone.
 */
#include "uninstall/UninstallPolicy.h"

#include "base/Paths.h"
#include "base/Text.h"

namespace dustmere {

std::optional<std::string> UninstallPolicy::blockReason(const InstalledApp& app, std::string_view own) {
    const std::string id = app.bundleID ? lowercased(*app.bundleID) : std::string();
    const std::string systemMessage = app.name + " is part of the system and can't be removed.";
    // The dot ends the prefix, so "com.applesauce.x" isn't taken for a system app; lowercasing
    // makes "COM.Apple.x" match.
    if (app.bundleID && (id == "com.apple" || id.starts_with("com.apple."))) {
        return systemMessage;
    }
    if (app.bundleID && id == lowercased(own)) {
        return "Dustmere can't uninstall itself. Drag it to the Trash in Files.";
    }
    const std::string path = normalizePath(app.url);
    if (isSameOrInside(path, "/System")) {
        return systemMessage;
    }
    if (lowercased(pathExtension(path)) != "app") {
        return app.name + " isn't an app bundle.";
    }
    return std::nullopt;
}

} // namespace dustmere
