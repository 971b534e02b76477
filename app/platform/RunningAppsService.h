#pragma once

#include "apps/RunningApps.h"
#include "cleaners/CacheOwnership.h"

#include <QDBusConnection>
#include <QString>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QObject;

namespace dustmere::app {

// The running applications as the cleaners see them, as one seam that tests
// fill with their own: which run, their names, asking some to quit and
// starting them again. Main thread only, but `bundleIDs` may also be called
// from a worker.
struct RunningAppsService {
    using QuitResult = RunningApps::QuitResult;
    using QuitDone = std::function<void(QuitResult result)>;

    // Lower-cased desktop-file ids of every running application.
    std::function<std::set<std::string>()> bundleIDs;
    // The running applications as the cache rule sees them, with the files
    // they hold open inside `cacheFolders`; may also be called from a worker.
    // Unset: the ids of `bundleIDs` alone.
    std::function<CacheUsers(const std::vector<std::string>& cacheFolders)> cacheUsers;
    // The names behind ids, each once, sorted, joined as a list with "and".
    std::function<QString(const std::vector<std::string>& ids)> openAppsText;
    // The name of the first running application the user could quit for an id.
    std::function<std::optional<QString>(const std::string& id)> appName;
    // Asks the applications of the ids to quit and waits for them until
    // `timeout`; `done` runs once, on the context's thread, unless the
    // context is gone.
    std::function<void(const std::vector<std::string>& ids, std::chrono::milliseconds timeout, QObject* context,
                       QuitDone done)>
        quit;
    // Starts each application again from its desktop entry; not awaited.
    std::function<void(const std::vector<std::filesystem::path>& entries)> reopen;

    // How an application is started again: the program and its arguments.
    using Launch = std::function<bool(const std::vector<std::string>& arguments)>;

    // The engine's reading of /proc, a polite request to quit over `bus`,
    // and `launch` (QProcess, detached) to start applications again.
    static RunningAppsService over(RunningApps apps, QDBusConnection bus, Launch launch = launchDetached);
    // The same over the session bus and the real /proc.
    static RunningAppsService system();

    // The D-Bus name and object of an application's org.freedesktop.Application
    // interface, from its desktop entry's file name ("org.gnome.TextEditor"
    // gives "/org/gnome/TextEditor"); nothing for a name that cannot be one.
    struct ApplicationObject {
        QString service;
        QString path;
        bool operator==(const ApplicationObject&) const = default;
    };
    static std::optional<ApplicationObject> applicationObject(const std::filesystem::path& desktopEntry);

    // The desktop entry's Exec split into arguments and started without a
    // shell; false when the entry cannot be read or its Exec not split.
    static bool reopenEntry(const std::filesystem::path& desktopEntry, const Launch& launch);
    static bool launchDetached(const std::vector<std::string>& arguments);

    // `cacheUsers`, or the ids of `bundleIDs` when it is unset.
    CacheUsers readCacheUsers(const std::vector<std::string>& cacheFolders) const;

    static constexpr std::chrono::milliseconds pollInterval{250};
};

} // namespace dustmere::app
