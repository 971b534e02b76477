#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <span>
#include <vector>

namespace dustmere {

class CacheUsers;

// An application of this user that runs now, named by its desktop entry. A
// process belongs to the entry of, in this order: the systemd application
// scope it runs in ("app-gnome-org.gnome.TextEditor-4711.scope"); the
// launcher's note in its environment (GIO_LAUNCHED_DESKTOP_FILE for the
// process the launcher started, FLATPAK_ID inside a Flatpak); the entry whose
// Exec or TryExec program is its executable. A process that matches no entry
// (a program started from a terminal) is an application of its own, named by
// its executable, that nothing offers to quit. The desktop-file id, or that
// name, stands in for a bundle identifier everywhere the cleaners match
// applications.
struct RunningApp {
    std::string id;                         // the desktop-file id or executable name, lower-cased
    std::string name;                       // the entry's name in the locale, else the executable's
    std::filesystem::path desktopEntry;     // what would start it again; empty without an entry
    bool listed = true;                     // menus list its entry (no NoDisplay): an app people open and close
    std::vector<pid_t> processes;           // ascending

    bool operator==(const RunningApp&) const = default;
};

// The one place that looks at running applications. Everything is read
// afresh from /proc and the desktop entries on each call.
//
// Linux has no polite, general way to ask an application to quit: a signal
// may cost the user unsaved work. So nothing here ever signals a process;
// `quitApps` reports the applications as still running. The application asks
// those that export org.freedesktop.Application over D-Bus, as their own
// Quit does, and tells the user which of the others to close.
class RunningApps {
public:
    struct Options {
        std::filesystem::path procRoot = "/proc";
        std::vector<std::filesystem::path> applicationFolders; // empty: DesktopEntry::standardFolders()
        std::vector<std::filesystem::path> programFolders;     // where a bare Exec name is looked up; empty: $PATH
        uid_t user = static_cast<uid_t>(-1);                   // -1: the user running this program
        std::string ownID = "dustmere";                         // this program's desktop-file id
        std::string locale;                                    // empty: the locale ByteSize formats with
    };

    struct QuitResult {
        std::vector<std::filesystem::path> quit; // the desktop entries of applications that quit
        std::vector<std::string> stillRunning;   // identifiers that still match a running app, sorted

        bool operator==(const QuitResult&) const = default;
    };

    RunningApps();
    explicit RunningApps(Options options);

    // Lower-cased desktop-file ids of the desktop shell and of the system's own
    // applications: never offered for quitting.
    static const std::set<std::string>& neverQuitIDs();

    // The application id in the name of a systemd unit of an application
    // ("app-flatpak-org.mozilla.firefox-1234.scope" gives
    // "org.mozilla.firefox"), or nothing for any other unit.
    static std::optional<std::string> applicationID(std::string_view unitName);

    // Every running application of the user, in the order of its first
    // process, programs without an entry included.
    std::vector<RunningApp> list() const;

    // The ids of all running applications, listed in menus or not, this
    // program and the shell included.
    std::set<std::string> runningAppBundleIDs() const;

    // The running applications with their programs' names and the files
    // their processes hold open inside `cacheFolders`, for the cache rule.
    // Each process's open files are read once, here.
    CacheUsers cacheUsers(std::span<const std::string> cacheFolders) const;

    // The running applications the user could quit for an identifier (any
    // case): listed ones whose id matches it as cache owners match, never this
    // program or one of `neverQuitIDs`.
    std::vector<RunningApp> runningApps(std::string_view id) const;

    // The name of the first of `runningApps(id)`.
    std::optional<std::string> runningAppName(std::string_view id) const;

    // The names behind identifiers, for "… are open" messages: each id's first
    // running application's name, else the id as given; without repeats, in
    // plain text order, joined as the locale joins a list with "and".
    std::string openAppsText(const std::vector<std::string>& ids) const;

    // Asks nothing to quit (see above): `quit` stays empty and `stillRunning`
    // holds the lower-cased identifiers that match any running application,
    // the shell's and this program's included.
    QuitResult quitApps(const std::vector<std::string>& ids) const;

private:
    class Identifier;

    std::vector<RunningApp> candidates(std::string_view id, const std::vector<RunningApp>& apps) const;
    std::string locale() const;

    Options options_;
};

} // namespace dustmere
