#include "apps/RunningApps.h"

#include "apps/DesktopEntry.h"
#include "base/ByteSize.h"
#include "base/FileIO.h"
#include "base/LocalizedFormat.h"
#include "base/Text.h"
#include "cleaners/CacheOwnership.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <map>

namespace dustmere {
namespace {

std::optional<pid_t> processID(std::string_view name) {
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end != name.data() + name.size() || pid <= 0) {
        return std::nullopt;
    }
    return pid;
}

// The real user of a process, from the "Uid:" line of its status file.
std::optional<uid_t> processUser(const std::filesystem::path& processFolder) {
    const std::optional<std::string> status = readWholeFile((processFolder / "status").string());
    if (!status) {
        return std::nullopt;
    }
    const size_t line = status->starts_with("Uid:") ? 0 : status->find("\nUid:");
    if (line == std::string::npos) {
        return std::nullopt;
    }
    const size_t start = status->find_first_not_of(" \t", status->find(':', line) + 1);
    if (start == std::string::npos) {
        return std::nullopt;
    }
    uid_t user = 0;
    const auto [end, error] = std::from_chars(status->data() + start, status->data() + status->size(), user);
    return error == std::errc() ? std::optional<uid_t>(user) : std::nullopt;
}

// The application id of the first application unit on the process's cgroup
// path, looked for from the innermost folder outwards.
std::optional<std::string> applicationOfProcess(const std::filesystem::path& processFolder) {
    const std::optional<std::string> cgroups = readWholeFile((processFolder / "cgroup").string());
    if (!cgroups) {
        return std::nullopt;
    }
    std::string_view remaining = *cgroups;
    while (!remaining.empty()) {
        const size_t end = remaining.find('\n');
        const std::string_view line = remaining.substr(0, end);
        remaining = end == std::string_view::npos ? std::string_view() : remaining.substr(end + 1);
        const size_t first = line.find(':');
        const size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) {
            continue;
        }
        std::string_view path = line.substr(second + 1);
        while (!path.empty()) {
            const size_t slash = path.rfind('/');
            const std::string_view unit = slash == std::string_view::npos ? path : path.substr(slash + 1);
            if (std::optional<std::string> id = RunningApps::applicationID(unit)) {
                return id;
            }
            path = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
        }
    }
    return std::nullopt;
}

// systemd writes bytes outside [A-Za-z0-9:_.] of a unit name as "\xNN".
std::string unescapedUnitName(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && hexDigitValue(text[i + 2]) >= 0 &&
            hexDigitValue(text[i + 3]) >= 0) {
            out += static_cast<char>(hexDigitValue(text[i + 2]) * 16 + hexDigitValue(text[i + 3]));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

RunningApps::RunningApps() : RunningApps(Options{}) {}

RunningApps::RunningApps(Options options) : options_(std::move(options)) {
    if (options_.applicationFolders.empty()) {
        options_.applicationFolders = DesktopEntry::standardFolders();
    }
    if (options_.user == static_cast<uid_t>(-1)) {
        options_.user = ::getuid();
    }
    options_.ownID = lowercased(options_.ownID);
}

const std::set<std::string>& RunningApps::neverQuitIDs() {
    static const std::set<std::string> ids{
        // the system's own applications where the catalogs come from
        "com.apple.finder", "com.apple.dock", "com.apple.systemuiserver", "com.apple.loginwindow",
        "com.apple.controlcenter",
        // desktop shells, their file managers and portals, and this program
        "org.gnome.shell", "org.gnome.shell.extensions", "org.gnome.nautilus", "nautilus",
        "org.kde.plasmashell", "org.kde.dolphin", "org.kde.krunner", "org.xfce.xfdesktop", "org.xfce.thunar",
        "thunar", "nemo", "caja", "pcmanfm", "pcmanfm-qt", "xdg-desktop-portal", "xdg-desktop-portal-gnome",
        "xdg-desktop-portal-gtk", "xdg-desktop-portal-kde", "dustmere",
    };
    return ids;
}

std::optional<std::string> RunningApps::applicationID(std::string_view unitName) {
    if (!unitName.starts_with("app-")) {
        return std::nullopt;
    }
    std::string_view body = unitName.substr(4);
    if (body.ends_with(".scope")) {
        // app[-<launcher>]-<id>-<random>.scope
        body.remove_suffix(6);
        const size_t random = body.rfind('-');
        if (random == std::string_view::npos) {
            return std::nullopt;
        }
        body = body.substr(0, random);
    } else if (body.ends_with(".service")) {
        // app[-<launcher>]-<id>[@<random>].service
        body.remove_suffix(8);
        body = body.substr(0, body.find('@'));
    } else {
        return std::nullopt;
    }
    // The id has its own dashes escaped, so a dash left ends the launcher.
    if (const size_t launcher = body.find('-'); launcher != std::string_view::npos) {
        body = body.substr(launcher + 1);
    }
    std::string id = unescapedUnitName(body);
    if (id.empty() || id.find('/') != std::string::npos) {
        return std::nullopt;
    }
    return id;
}

std::vector<RunningApp> RunningApps::list() const {
    std::error_code error;
    std::vector<std::pair<pid_t, std::filesystem::path>> processes;
    for (auto it = std::filesystem::directory_iterator(options_.procRoot, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (std::optional<pid_t> pid = processID(it->path().filename().native())) {
            processes.emplace_back(*pid, it->path());
        }
    }
    std::sort(processes.begin(), processes.end());

    std::vector<RunningApp> apps;
    std::map<std::string, std::optional<size_t>> known; // id as named → its place in apps, none without an entry
    const std::string localeId = locale();
    for (const auto& [pid, folder] : processes) {
        if (processUser(folder) != options_.user) {
            continue; // another user's, or gone meanwhile
        }
        const std::optional<std::string> id = applicationOfProcess(folder);
        if (!id) {
            continue;
        }
        auto [it, isNew] = known.try_emplace(*id);
        if (isNew) {
            // What cannot be matched to an installed application is left alone.
            if (std::optional<DesktopEntry> entry = DesktopEntry::find(*id, options_.applicationFolders)) {
                const std::string lower = lowercased(*id);
                const auto same = std::find_if(apps.begin(), apps.end(), [&](const RunningApp& a) { return a.id == lower; });
                if (same == apps.end()) {
                    apps.push_back({lower, entry->name(localeId), entry->path, !entry->noDisplay, {}});
                    it->second = apps.size() - 1;
                } else {
                    it->second = static_cast<size_t>(same - apps.begin());
                }
            }
        }
        if (it->second) {
            apps[*it->second].processes.push_back(pid);
        }
    }
    return apps;
}

std::set<std::string> RunningApps::runningAppBundleIDs() const {
    std::set<std::string> ids;
    for (const RunningApp& app : list()) {
        ids.insert(app.id);
    }
    return ids;
}

std::vector<RunningApp> RunningApps::candidates(std::string_view id, const std::vector<RunningApp>& apps) const {
    const std::string wanted = lowercased(id);
    std::vector<RunningApp> result;
    for (const RunningApp& app : apps) {
        if (app.listed && app.id != options_.ownID && !neverQuitIDs().contains(app.id) &&
            CacheOwnership::matches(wanted, {app.id})) {
            result.push_back(app);
        }
    }
    return result;
}

std::vector<RunningApp> RunningApps::runningApps(std::string_view id) const { return candidates(id, list()); }

std::optional<std::string> RunningApps::runningAppName(std::string_view id) const {
    const std::vector<RunningApp> apps = runningApps(id);
    if (apps.empty() || apps.front().name.empty()) {
        return std::nullopt;
    }
    return apps.front().name;
}

std::string RunningApps::openAppsText(const std::vector<std::string>& ids) const {
    const std::vector<RunningApp> apps = list();
    std::vector<std::string> names;
    for (const std::string& id : ids) {
        const std::vector<RunningApp> running = candidates(id, apps);
        names.push_back(running.empty() || running.front().name.empty() ? id : running.front().name);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return formatAndList(names, locale());
}

RunningApps::QuitResult RunningApps::quitApps(const std::vector<std::string>& ids) const {
    QuitResult result;
    if (ids.empty()) {
        return result;
    }
    const std::set<std::string> running = runningAppBundleIDs();
    std::set<std::string> wanted;
    for (const std::string& id : ids) {
        wanted.insert(lowercased(id));
    }
    for (const std::string& id : wanted) {
        if (CacheOwnership::matches(id, running)) {
            result.stillRunning.push_back(id);
        }
    }
    return result;
}

std::string RunningApps::locale() const {
    return options_.locale.empty() ? ByteSize::locale().identifier : options_.locale;
}

} // namespace dustmere
