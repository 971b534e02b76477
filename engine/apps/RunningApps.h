#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// An application of this user that runs now: the processes that desktop
// launchers and Flatpak put in an application scope of systemd
// ("app-gnome-org.gnome.TextEditor-4711.scope"), named by the desktop entry
// of the scope's application id. The desktop-file id stands in for a bundle
// identifier everywhere the cleaners match applications.
struct RunningApp {
    std::string id;                         // the desktop-file id, lower-cased
    std::string name;                       // the entry's name in the locale
    std::filesystem::path desktopEntry;     // what would start it again
    bool listed = true;                     // menus list it (no NoDisplay): an app people open and close
    std::vector<pid_t> processes;           // ascending

    bool operator==(const RunningApp&) const = default;
};

// The one place that looks at running applications. Everything is read
// afresh from /proc and the desktop entries on each call.
//
// Linux has no polite, general way to ask an application to quit: a signal
// may cost the user unsaved work. So nothing here ever signals a process;
// `quitApps` reports the applications as still running, and callers tell the
// user which ones to close.
class RunningApps {
public:
    struct Options {
        std::filesystem::path procRoot = "/proc";
        std::vector<std::filesystem::path> applicationFolders; // empty: DesktopEntry::standardFolders()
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

    // Every running application of the user, in the order of its first process.
    std::vector<RunningApp> list() const;

    // The ids of all running applications, listed in menus or not, this
    // program and the shell included.
    std::set<std::string> runningAppBundleIDs() const;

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
    std::vector<RunningApp> candidates(std::string_view id, const std::vector<RunningApp>& apps) const;
    std::string locale() const;

    Options options_;
};

} // namespace dustmere
