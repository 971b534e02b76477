/*
 * Works out which applications one user is running by reading the process folders under procRoot
 * and tying each process to a desktop entry or, failing that, to its program's name. list() takes
 * the snapshot: it filters by user, asks one Identifier about each process and groups them by
 * lower-cased id. The questions about running applications each start from a fresh snapshot, so
 * two calls can differ. Processes may end at any moment, so a failed read means "nothing known"
 * and not an error.
 */
#include "apps/RunningApps.h"

#include "apps/DesktopEntry.h"
#include "base/ByteSize.h"
#include "base/FileIO.h"
#include "base/LocalizedFormat.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "cleaners/CacheOwnership.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>

namespace dustmere {
namespace {

// The whole name must parse as a number: "self" and "12x" give nothing, as do 0, negative numbers
// and those too large for pid_t.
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
    // Whether `line` is at the U or at the newline before it, the next colon is Uid's. The first
    // number after it is the real user; parsing stops at the white space behind it.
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
    for (const std::string_view line : splitText(*cgroups, '\n')) {
        // A line is "hierarchy:controllers:path", as in "0::/app.slice/app-foo-12.scope". Only the
        // first two colons split it, so a colon in the path does no harm.
        const size_t first = line.find(':');
        const size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) {
            continue;
        }
        std::string_view path = line.substr(second + 1);
        // For "/app.slice/app-foo-12.scope/inner" this tries "inner", then "app-foo-12.scope",
        // which yields "foo". Cutting at the leading slash leaves an empty path and ends the loop.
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
        // "foo\x2dbar" becomes "foo-bar". A backslash not followed by "x" and two hex digits is
        // kept as written, and the bound lets an escape end exactly at the last character.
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

// The values of the variables a launcher leaves in a process's environment.
struct LaunchNote {
    std::optional<std::string> desktopFile;    // GIO_LAUNCHED_DESKTOP_FILE
    std::optional<std::string> desktopFilePID; // GIO_LAUNCHED_DESKTOP_FILE_PID: the process it was set for
    std::optional<std::string> flatpakID;      // FLATPAK_ID
};

// The kernel separates the "NAME=value" strings with zero bytes. Only the first equals sign
// splits, so a value may contain more, and a name that occurs twice keeps its last value.
LaunchNote launchNoteOf(const std::filesystem::path& processFolder) {
    LaunchNote note;
    const std::optional<std::string> environment = readWholeFile((processFolder / "environ").string());
    if (!environment) {
        return note;
    }
    for (const std::string_view variable : splitText(*environment, '\0')) {
        const size_t equals = variable.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string_view name = variable.substr(0, equals);
        std::string value(variable.substr(equals + 1));
        if (name == "GIO_LAUNCHED_DESKTOP_FILE") {
            note.desktopFile = std::move(value);
        } else if (name == "GIO_LAUNCHED_DESKTOP_FILE_PID") {
            note.desktopFilePID = std::move(value);
        } else if (name == "FLATPAK_ID") {
            note.flatpakID = std::move(value);
        }
    }
    return note;
}

// The program file a process runs, as the kernel names it; nothing for a
// kernel thread or a process that ended.
std::optional<std::filesystem::path> executableOf(const std::filesystem::path& processFolder) {
    std::error_code error;
    std::string target = std::filesystem::read_symlink(processFolder / "exe", error).string();
    constexpr std::string_view deleted = " (deleted)"; // replaced since it started
    if (target.ends_with(deleted)) {
        target.resize(target.size() - deleted.size());
    }
    if (error || !target.starts_with('/')) {
        return std::nullopt;
    }
    return std::filesystem::path(target);
}

// A program file by the path that names it after every link.
std::string resolvedProgram(const std::filesystem::path& path) {
    // The index of programs and the lookup in it both use this form, so a program reached through
    // a linked folder still compares equal. canonical() fails for a missing file; the tidied path
    // then serves.
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(path, error);
    return (error ? path.lexically_normal() : canonical).string();
}

// The files a process holds open that lie inside one of `folders`, as the
// kernel names them (never followed further).
std::vector<std::string> openFilesInside(const std::filesystem::path& processFolder,
                                         const std::vector<std::string>& folders) {
    // `folders` must already have their links resolved, as the kernel's paths are. An fd folder
    // that cannot be read gives an empty list, and a file open under two descriptors appears
    // twice.
    std::vector<std::string> inside;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(processFolder / "fd", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        std::error_code linkError;
        std::string target = std::filesystem::read_symlink(it->path(), linkError).string();
        constexpr std::string_view deletedNote = " (deleted)"; // still held, still the cache's
        if (target.ends_with(deletedNote)) {
            target.resize(target.size() - deletedNote.size());
        }
        if (linkError || !target.starts_with('/')) {
            continue; // sockets, pipes, anonymous files
        }
        const std::string path = normalizePath(target);
        if (std::any_of(folders.begin(), folders.end(),
                        [&](const std::string& folder) { return isStrictlyInside(path, folder); })) {
            inside.push_back(path);
        }
    }
    return inside;
}

// Empty and relative entries would depend on the working directory and are left out. When no
// absolute folder remains, as with PATH unset, the three usual ones stand in.
std::vector<std::filesystem::path> searchPath() {
    std::vector<std::filesystem::path> folders;
    const char* path = std::getenv("PATH");
    for (const std::string_view folder : splitText(path ? path : "", ':')) {
        if (folder.starts_with('/')) {
            folders.emplace_back(folder);
        }
    }
    if (folders.empty()) {
        folders = {"/usr/local/bin", "/usr/bin", "/bin"};
    }
    return folders;
}

} // namespace

// Tells which application a process belongs to, remembering the entries it
// looked up for the processes before.
class RunningApps::Identifier {
public:
    struct Identity {
        std::string id; // as named; lower-cased by the caller
        std::string name;
        std::filesystem::path desktopEntry;
        bool listed = false;
    };

    // Keeps a reference to the options, so it must not outlive the RunningApps object that owns
    // them; list() makes one for each snapshot.
    Identifier(const Options& options, std::string locale) : options_(options), locale_(std::move(locale)) {}

    // Tries the systemd unit, the launcher's note, the Flatpak id and the program file, in that
    // order. An id without a desktop entry does not settle the matter: the next source is tried.
    // With no entry at all the program's file name becomes both id and name, unlisted, so its
    // processes still group together.
    std::optional<Identity> identify(pid_t pid, const std::filesystem::path& processFolder) {
        if (std::optional<std::string> id = applicationOfProcess(processFolder)) {
            if (std::optional<Identity> found = ofEntryID(*id)) {
                return found;
            }
        }
        const LaunchNote note = launchNoteOf(processFolder);
        // A launcher's note is inherited by everything the launched program
        // starts (a terminal's shells): it names only the process it was set for.
        if (note.desktopFile && note.desktopFilePID == std::to_string(pid)) {
            const std::filesystem::path file(*note.desktopFile);
            std::optional<std::string> id = DesktopEntry::idOf(file, options_.applicationFolders);
            // A file outside the application folders gets no id from idOf(), so its stem is tried:
            // "/opt/foo/foo.desktop" asks for "foo". The entry must still be found in the folders.
            if (!id && file.extension() == ".desktop") {
                id = file.stem().string();
            }
            if (std::optional<Identity> found = id ? ofEntryID(*id) : std::nullopt) {
                return found;
            }
        }
        if (note.flatpakID) {
            if (std::optional<Identity> found = ofEntryID(*note.flatpakID)) {
                return found;
            }
        }
        const std::optional<std::filesystem::path> executable = executableOf(processFolder);
        if (!executable || executable->filename().empty()) {
            return std::nullopt;
        }
        if (const DesktopEntry* entry = entryRunning(*executable)) {
            return of(*entry);
        }
        const std::string name = executable->filename().string();
        return Identity{name, name, {}, false};
    }

private:
    // The entries by the programs they run: by the program's file after every
    // link, and by its name for a program not found on the path. Listed
    // entries come first where two run one program.
    struct Programs {
        std::vector<DesktopEntry> entries;
        std::map<std::string, size_t> byFile;
        std::map<std::string, size_t> byName;
    };

    Identity of(const DesktopEntry& entry) const {
        return Identity{entry.id, entry.name(locale_), entry.path, !entry.noDisplay};
    }

    // A failed lookup is stored too, as an empty optional, so an id without an entry costs one
    // search of the folders however many processes name it.
    std::optional<Identity> ofEntryID(const std::string& id) {
        auto [it, isNew] = entries_.try_emplace(id);
        if (isNew) {
            it->second = DesktopEntry::find(id, options_.applicationFolders);
        }
        return it->second ? std::optional(of(*it->second)) : std::nullopt;
    }

    // The index reads all application entries, so it waits until a process gets this far. The file
    // is tried before the less exact name. The index is built once, which keeps the returned
    // pointer valid as long as the Identifier lives.
    const DesktopEntry* entryRunning(const std::filesystem::path& executable) {
        if (!programs_) {
            programs_ = indexPrograms();
        }
        if (auto it = programs_->byFile.find(resolvedProgram(executable)); it != programs_->byFile.end()) {
            return &programs_->entries[it->second];
        }
        if (auto it = programs_->byName.find(executable.filename().string()); it != programs_->byName.end()) {
            return &programs_->entries[it->second];
        }
        return nullptr;
    }

    Programs indexPrograms() const {
        Programs programs;
        programs.entries = DesktopEntry::all(options_.applicationFolders);
        // This must come before the maps are filled. They hold positions in the vector, and
        // try_emplace keeps the first entry for a key, so listed entries win; a stable partition
        // leaves folder order to decide among the rest.
        std::stable_partition(programs.entries.begin(), programs.entries.end(),
                              [](const DesktopEntry& entry) { return !entry.noDisplay; });
        for (size_t index = 0; index < programs.entries.size(); ++index) {
            for (const std::string& program : programs.entries[index].programs()) {
                const std::filesystem::path path(program);
                if (path.is_absolute()) {
                    programs.byFile.try_emplace(resolvedProgram(path), index);
                } else if (program.find('/') == std::string::npos) {
                    // The first folder that has the name wins: with "/usr/local/bin" before
                    // "/usr/bin" and the program in both, the former is indexed. A relative path
                    // containing a slash is indexed by name only.
                    for (const std::filesystem::path& folder : options_.programFolders) {
                        std::error_code error;
                        if (std::filesystem::is_regular_file(folder / path, error)) {
                            programs.byFile.try_emplace(resolvedProgram(folder / path), index);
                            break;
                        }
                    }
                }
                if (!path.filename().empty()) {
                    programs.byName.try_emplace(path.filename().string(), index);
                }
            }
        }
        return programs;
    }

    const Options& options_;
    std::string locale_;
    std::map<std::string, std::optional<DesktopEntry>> entries_; // by id as named
    std::optional<Programs> programs_;                          // read when first needed
};

RunningApps::RunningApps() : RunningApps(Options{}) {}

// Empty folder lists get the standard ones, and a user of -1 means the user running this program.
// ownID is lower-cased because candidates() compares it with the lower-cased ids of list().
RunningApps::RunningApps(Options options) : options_(std::move(options)) {
    if (options_.applicationFolders.empty()) {
        options_.applicationFolders = DesktopEntry::standardFolders();
    }
    if (options_.programFolders.empty()) {
        options_.programFolders = searchPath();
    }
    if (options_.user == static_cast<uid_t>(-1)) {
        options_.user = ::getuid();
    }
    options_.ownID = lowercased(options_.ownID);
}

// Entries must be in lower case: candidates() looks up the lower-cased ids of list() here by exact
// match and leaves out the applications it finds.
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
    // Unescaping has to wait until the dashes are dealt with: done earlier, "foo\x2dbar" would
    // become "foo-bar" and the launcher step would cut it down to "bar".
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
    // Directory order is unspecified. Sorting by number puts applications in the order of their
    // lowest process and each one's processes in ascending order, which decides whose name front()
    // gives later.
    std::sort(processes.begin(), processes.end());

    std::vector<RunningApp> apps;
    Identifier identifier(options_, locale());
    for (const auto& [pid, folder] : processes) {
        if (processUser(folder) != options_.user) {
            continue; // another user's, or gone meanwhile
        }
        std::optional<Identifier::Identity> identity = identifier.identify(pid, folder);
        if (!identity) {
            continue;
        }
        // Lower-casing makes "Foo" and "foo" one application. Its name, entry and listed flag come
        // from the first process identified with the id; later ones only add their number.
        const std::string id = lowercased(identity->id);
        auto same = std::find_if(apps.begin(), apps.end(), [&](const RunningApp& app) { return app.id == id; });
        if (same == apps.end()) {
            apps.push_back({id, std::move(identity->name), std::move(identity->desktopEntry), identity->listed, {}});
            same = apps.end() - 1;
        }
        same->processes.push_back(pid);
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

CacheUsers RunningApps::cacheUsers(std::span<const std::string> cacheFolders) const {
    std::vector<std::string> folders;
    for (const std::string& folder : cacheFolders) {
        // Open files are compared with these folders by path, and the kernel names the files
        // without links. A cache folder reached through a link would match nothing if left
        // unresolved.
        folders.push_back(resolvingSymlinks(folder));
    }
    std::vector<CacheUser> users;
    for (const RunningApp& app : list()) {
        CacheUser user{app.id, {}, {}, app.name};
        // The process folders are read again after the snapshot, so a process that has ended
        // meanwhile adds neither a program nor open paths.
        for (const pid_t pid : app.processes) {
            const std::filesystem::path folder = options_.procRoot / std::to_string(pid);
            if (const std::optional<std::filesystem::path> executable = executableOf(folder)) {
                const std::string program = executable->filename().string();
                if (std::find(user.programs.begin(), user.programs.end(), program) == user.programs.end()) {
                    user.programs.push_back(program);
                }
            }
            for (std::string& open : openFilesInside(folder, folders)) {
                user.openPaths.push_back(std::move(open));
            }
        }
        users.push_back(std::move(user));
    }
    return CacheUsers(std::move(users));
}

// Takes the snapshot from the caller so that one can serve several ids, as in openAppsText().
// Unlisted programs, the one named by ownID and those in neverQuitIDs() are left out even when
// they match.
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

// Where several applications match, the one that came first in the snapshot gives the name. An
// empty name counts as none.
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
    // unique() drops only equal neighbours, hence the sort. Two ids that lead to one application
    // then yield its name once.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return formatAndList(names, locale());
}

RunningApps::QuitResult RunningApps::quitApps(const std::vector<std::string>& ids) const {
    QuitResult result;
    if (ids.empty()) {
        return result;
    }
    // An empty request has returned by now, which saves walking the processes. The comparison
    // below is with all running ids, also those candidates() would leave out.
    const std::set<std::string> running = runningAppBundleIDs();
    // The set merges ids that differ only in case, so stillRunning holds each one once,
    // lower-cased and in sorted order.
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

// A locale given in the options takes precedence. The result selects the names taken from desktop
// entries and the form of the list in openAppsText().
std::string RunningApps::locale() const {
    return options_.locale.empty() ? ByteSize::locale().identifier : options_.locale;
}

} // namespace dustmere
